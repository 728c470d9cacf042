#include "match/viewer/report/graph.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/services/format.h"
#include "match/replay/core/swap_side_utils.h"
#include "model/helpers.h"

namespace tolva::match {

namespace {

namespace pm = proto::matchcalc;

/// The size of an object's rectangle in reference units: its own size when it does not stretch with its parent
/// (so a graph drawn before its first layout is scaled right), else what the last layout gave it.
Vec2 RectSize(const Object& o) {
  const Transform& t = o.transform();
  if (t.anchorMin == t.anchorMax) return t.sizeDelta;
  return {o.WorldRect().w, o.WorldRect().h};
}

}  // namespace

GraphPoint GraphUtils::GetLastPointOrZero(const GraphPoints& points, float time) {
  return {time, points.empty() ? 0.f : points.back().y};
}

GraphPoints GraphUtils::Difference(const GraphPoints& blue, const GraphPoints& red) {
  GraphPoints difference;
  difference.reserve(blue.size());
  for (size_t i = 0; i < blue.size() && i < red.size(); ++i) difference.push_back({blue[i].x, blue[i].y - red[i].y});
  return difference;
}

// ---- GraphWI ----------------------------------------------------------------------------------------------------

void GraphWI::Describe(Fields& f) {
  f.Required("_lineRenderer", _lineRenderer).Required("_maxValueText", _maxValueText);
  f.Required("_minValueText", _minValueText).Required("_endOfGraphCircle", _endOfGraphCircle);
}

void GraphWI::Clear() {
  _points.clear();
  _line.clear();
  _lineRenderer->SetPoints({});
  _endOfGraphCircle->SetActive(false);
  _maxValueText->object().SetActive(false);
  _minValueText->object().SetActive(false);
}

void GraphWI::Set(const GraphPoints& points, const pm::MatchLog& matchLog, bool showMaxValues,
                  std::optional<int> phasesLimit) {
  if (points.empty()) return Clear();
  Vec2 size = RectSize(_lineRenderer->object());
  int phases = std::clamp(phasesLimit.value_or(matchLog.phases_size()), 0, matchLog.phases_size());
  int plays = 0;
  for (int k = 0; k < phases; ++k) plays += matchLog.phases(k).plays_size();
  // Cancelled plays count too, so a match can hold more plays than the grid: its line then ends at the right edge.
  plays = std::min(plays, kPhases * kPlays);

  auto [minX, maxX] = std::minmax_element(points.begin(), points.end(), [](auto& a, auto& b) { return a.x < b.x; });
  auto [minY, maxY] = std::minmax_element(points.begin(), points.end(), [](auto& a, auto& b) { return a.y < b.y; });
  float range = maxX->x - minX->x;
  float largest = std::max(std::abs(maxY->y), std::abs(minY->y));

  std::string label = model::AbbrevationUtility::AbbreviateNumber(static_cast<int64_t>(text::RoundHalfEven(largest)));
  _maxValueText->SetText(label);
  _minValueText->SetText(label);
  _maxValueText->object().SetActive(showMaxValues);
  _minValueText->object().SetActive(showMaxValues);

  // A graph of one moment or of values all 0 has no scale on that axis: it stays at the origin there.
  float xScale = range > 0 ? size.x / kPhases / kPlays * plays / range : 0.f;
  float yScale = largest > 0 ? size.y / 2 / largest : 0.f;
  _points = points;
  _line.clear();
  for (const GraphPoint& p : points) {
    Vec2 q{xScale * (p.x - minX->x), yScale * p.y};
    _line.push_back(std::isfinite(q.x) && std::isfinite(q.y) ? q : Vec2{});
  }
  // The polyline and the marker place points from the rectangle's centre.
  std::vector<Vec2> centred;
  centred.reserve(_line.size());
  for (Vec2 q : _line) centred.push_back({q.x - size.x / 2, q.y});
  _lineRenderer->SetPoints(std::move(centred));
  Transform& marker = _endOfGraphCircle->EditTransform();
  marker.position = {_line.back().x - size.x / 2, _line.back().y, 0};
  _endOfGraphCircle->SetActive(true);
}

// ---- GoldGraphWI ------------------------------------------------------------------------------------------------

void GoldGraphWI::Describe(Fields& f) {
  Follow(f, "_currentPhaseNr", _currentPhaseNr, &GoldGraphWI::OnPhaseChanged);
  Follow(f, "_matchOutput", _matchOutput, &GoldGraphWI::OnPhaseChanged);
  f.Required("_goldGraph", _goldGraph);
  f("_isFullGraph", _isFullGraph);
}

void GoldGraphWI::OnPhaseChanged() {
  auto output = _matchOutput.Value();
  auto phase = _currentPhaseNr.Value();
  if (!output || !phase) return;
  const pm::MatchLog& matchLog = output->match();
  int phases = std::clamp(_isFullGraph ? matchLog.phases_size() : *phase + 1, 0, matchLog.phases_size());
  GraphPoints blue, red;
  for (int k = 0; k < phases; ++k)
    for (const pm::PlayLog& play : matchLog.phases(k).plays()) AddGraphPointsFromPlay(blue, red, play);
  if (blue.size() != red.size()) {
    log::Error("gold compare lists have not the same size");
    return _goldGraph->Clear();
  }
  // Nothing changed gold: no line, also none left from the match shown before.
  if (blue.empty()) return _goldGraph->Clear();
  _goldGraph->Set(GraphUtils::Difference(blue, red), matchLog, true, phases);
}

void GoldGraphWI::AddGraphPointsFromPlay(GraphPoints& blue, GraphPoints& red, const pm::PlayLog& play) {
  if (!play.has_success_data()) return;
  for (const pm::TeamStateDelta& delta : play.success_data().team_outcome()) {
    if (!delta.has_gold_value()) continue;
    if (delta.side() == proto::SIDE_RED) AddGraphPointsToTeam(red, blue, play, delta);
    if (delta.side() == proto::SIDE_BLUE) AddGraphPointsToTeam(blue, red, play, delta);
  }
}

void GoldGraphWI::AddGraphPointsToTeam(GraphPoints& own, GraphPoints& opponent, const pm::PlayLog& play,
                                       const pm::TeamStateDelta& delta) {
  own.push_back({play.start_time(), static_cast<float>(delta.gold_value())});
  proto::Side other = SwapSideUtils::SwapSide(delta.side());
  const auto& outcome = play.success_data().team_outcome();
  bool otherChanged = std::any_of(outcome.begin(), outcome.end(),
                                  [&](const pm::TeamStateDelta& d) { return d.side() == other && d.has_gold_value(); });
  if (!otherChanged) opponent.push_back(GraphUtils::GetLastPointOrZero(opponent, play.start_time()));
}

TOLVA_COMPONENT(GraphWI);
TOLVA_COMPONENT(GoldGraphWI);

}  // namespace tolva::match
