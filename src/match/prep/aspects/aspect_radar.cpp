/*
 * Turns team and player stats into five-axis radar shapes, labels and phase markers, and draws the
 * scrolling ribbon. A change of either team recomputes both teams' axes, derives one full scale
 * from them, refreshes the labels with the blue side's figures and rebuilds the meshes, after
 * which the smaller shape is stacked on top. An axis is known by its index throughout: the same
 * index gives its place in the data, its direction on the radar and its label. Meshes keep their
 * last geometry, so they can be tinted, measured or sent to the renderer again without new team
 * data.
 */
#include "match/prep/aspects/aspect_radar.h"

#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "framework/enum_util.h"
#include "match/prep/aspects/aspect_infobox.h"
#include "match/prep/tactics/tactic_system.h"

namespace tolva {

namespace {

/// The up vector turned about the z axis by `degrees` (positive turns counter-clockwise).
Vec2 Turned(float degrees) {
  // Turning (0, 1) by r gives (-sin r, cos r). Callers pass negative degrees to go clockwise: -72
  // gives about (0.95, 0.31), right and slightly up.
  float rad = degrees * std::numbers::pi_v<float> / 180.f;
  return {-std::sin(rad), std::cos(rad)};
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

float AspectPlotData::GetAspectNormalized(const AspectPlotData& data, int32_t maxValue) {
  float v = static_cast<float>(data.amount) / static_cast<float>(maxValue);
  return std::isfinite(v) ? v : 0.f;  // a full scale of 0 gives 0/0 or a division by zero
}

// The order is a contract: CalculateTeamAspects addresses TmeCre as index 4, and meshes and labels
// turn the index into an angle. The list is built once, so the returned reference stays valid.
const std::vector<proto::Aspect>& AspectUtils::AxisOrder() {
  static const std::vector<proto::Aspect> order{proto::ASPECT_PER_KNW, proto::ASPECT_SRV_AGR, proto::ASPECT_PRE_DIS,
                                                proto::ASPECT_POS_LDS, proto::ASPECT_TME_CRE};
  return order;
}

std::string AspectUtils::AspectName(proto::Aspect aspect) { return proto::TextName(aspect); }

AspectAxes AspectUtils::DefaultData() {
  AspectAxes axes;
  for (proto::Aspect a : AxisOrder()) {
    std::string name = AspectName(a);
    axes.push_back({0, "Aspect" + name, "Aspect_" + name, a});
  }
  return axes;
}

AspectAxes AspectUtils::CalculatePlayerAspects(const model::Player& player, const model::Team* team) {
  AspectAxes axes = DefaultData();
  // Null modifiers stand for a player seen without a team.
  const model::StatModMap* mods = team ? team->StatMods().get() : nullptr;
  for (auto& axis : axes) axis.amount = player.GetAspectPower(axis.aspect, mods);
  return axes;
}

std::optional<AspectAxes> AspectUtils::CalculateTeamAspects(const model::Team* team) {
  if (!team) return std::nullopt;
  AspectAxes axes = DefaultData();
  const model::StatModMap* mods = team->StatMods().get();
  for (const auto& player : team->ActivePlayers())
    for (auto& axis : axes) axis.amount += player->GetAspectPower(axis.aspect, mods);
  // This must wait until all players are summed, as it reads the finished totals of the other
  // axes. Sums of 40, 50, 30 and 41 with no TmeCre give 161 / 4 = 40.
  AspectPlotData& tmeCre = axes[4];
  if (tmeCre.amount == 0) tmeCre.amount = (axes[0].amount + axes[1].amount + axes[2].amount + axes[3].amount) / 4;
  return axes;
}

// The first value seeds the maximum, so a list of negatives yields its own largest rather than 0;
// an empty list yields 0. A largest value of 87 gives 87 + 8 = 95, which leaves a margin between
// the strongest corner and the rim.
int32_t AspectUtils::GetMaxAspectValue(const std::vector<int32_t>& values) {
  int32_t largest = 0;
  for (size_t i = 0; i < values.size(); ++i) largest = i == 0 ? values[i] : std::max(largest, values[i]);
  return largest + largest / 10;
}

// ---- mesh -----------------------------------------------------------------------------------------------------------

MeshGraphic* AspectsPlotMesh::Mesh() {
  // The lookup runs only while the handle is unset; a graphic that was destroyed is not replaced
  // by another one.
  if (!mesh && !mesh.Destroyed()) mesh = Handle<MeshGraphic>(object().Get<MeshGraphic>());
  return mesh.get();
}

void AspectsPlotMesh::UpdateMesh(const AspectAxes* axes, float angle, float plotingSize, float angleOffset,
                                 int32_t maxCalculatedValue) {
  if (axes) aspects = *axes;
  plotingSize_ = plotingSize;
  corners_.clear();
  for (size_t i = 0; i < aspects.size(); ++i) {
    // With an offset of 0 and an angle of 72, axis 0 points straight up and the following ones go
    // clockwise at 72, 144, 216 and 288 degrees.
    Vec2 dir = Turned(-angleOffset - static_cast<float>(i) * angle);
    Vec2 p = dir * (NormalizedCalculation(aspects[i], maxCalculatedValue) * plotingSize);
    // A corner that is not finite, for instance from a bad angle or size, falls back to the centre
    // so that it cannot spoil the mesh or its area.
    corners_.push_back(Finite(p) ? p : Vec2{});
  }
  built_ = true;
  RecalculateMesh();
}

void AspectsPlotMesh::RecalculateMesh() {
  if (!built_) return;
  MeshGraphic* g = Mesh();
  if (!g) return;
  // Maps units from the centre to 0..1 across the object's square. With a size of 100 the span is
  // 200, so (0, 100) becomes (0.5, 1) and the centre (0.5, 0.5). A size of 0 or less uses a span
  // of 1 to avoid dividing by zero.
  float span = plotingSize_ > 0 ? 2 * plotingSize_ : 1;
  auto toRect = [&](Vec2 p) { return Vec2{0.5f + p.x / span, 0.5f + p.y / span}; };
  // The centre vertex is transparent and the outer ones opaque, so the fill fades in towards its
  // edge.
  std::vector<MeshVertex> v{{toRect({0, 0}), Color{1, 1, 1, 0}, {0, 0}}};
  std::vector<int> idx;
  int n = static_cast<int>(corners_.size());
  for (int i = 0; i < n; ++i) {
    v.push_back({toRect(corners_[static_cast<size_t>(i)]), Color{1, 1, 1, 1}, {1, 1}});
    // A fan around vertex 0; the modulo closes it, so with five corners the last triangle is 0, 5,
    // 1.
    idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % n});
  }
  g->sprite = gradient;
  g->SetColor(material);
  g->SetMesh(std::move(v), std::move(idx));
}

// Shoelace formula over the corners. The sum is negative for corners that run clockwise, hence the
// absolute value. Before the first mesh there are no corners and the area is 0.
float AspectsPlotMesh::Area() const {
  float twice = 0;
  for (size_t i = 0; i < corners_.size(); ++i) {
    const Vec2& a = corners_[i];
    const Vec2& b = corners_[(i + 1) % corners_.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) / 2;
}

void AspectsPlotMesh::SetMaterial(Color tint) {
  // The tint is stored as well as applied, because RecalculateMesh sets the colour again from it.
  material = tint;
  if (MeshGraphic* g = Mesh()) g->SetColor(tint);
}

void AspectsPlotMesh::ShowAspect() {
  if (auto* group = canvasRenderer.get()) group->SetAlpha(1);
}

void AspectsPlotMesh::HideAspect() {
  if (auto* group = canvasRenderer.get()) group->SetAlpha(0);
}

// ---- phase strip ----------------------------------------------------------------------------------------------------

void AspectPhaseWI::Set(const std::vector<proto::MetaPhase>* metaphases) {
  const proto::MetaPhase phases[] = {proto::META_PHASE_EARLY, proto::META_PHASE_MID, proto::META_PHASE_LATE};
  Handle<Object>* inactive[] = {&_slot1Inactive, &_slot2Inactive, &_slot3Inactive};
  Handle<Object>* spikes[] = {&_slot1Powerspike, &_slot2Powerspike, &_slot3Powerspike};
  for (int i = 0; i < 3; ++i) {
    // A null list counts as no phase listed, so all three slots show as inactive and no marker
    // appears.
    bool listed = metaphases && std::find(metaphases->begin(), metaphases->end(), phases[i]) != metaphases->end();
    if (Object* o = inactive[i]->get()) o->SetActive(!listed);
    if (Object* o = spikes[i]->get()) o->SetActive(listed && _showBoostedIndicator);
  }
}

// ---- axis label -----------------------------------------------------------------------------------------------------

void AspectWI::SetData(Vec2 position, const AspectPlotData& data, bool isPlayer, bool isOwnTeam) {
  if (Image* img = aspectImage.get()) img->SetSprite("Match/MatchUI/Atlas[Ico_" + data.mappedId + "]");
  if (Label* l = _localize.get()) l->SetTerm("Object/Attribute/" + data.aspectName);
  if (Label* l = aspectValue.get()) l->SetText(std::to_string(data.amount));
  Object* rect = aspectRectTrans ? aspectRectTrans.get() : &object();
  Transform& t = rect->EditTransform();
  t.position.x = position.x;
  t.position.y = position.y;
  if (AspectInfoboxWI* box = _infoboxWI.get()) box->Set(data.aspect, isPlayer, isOwnTeam);
  // Remembered so that RefreshPhases can redo the strip when the tactic set-up or the catalogue
  // changes, without new axis data.
  shown_ = std::pair(data.aspect, isOwnTeam);
  PhaseAspectsCalculation(data.aspect, isOwnTeam);
}

void AspectWI::PhaseAspectsCalculation(proto::Aspect aspect, bool ownTeam) {
  AspectPhaseWI* strip = _aspectPhaseWI.get();
  if (!strip) return;
  if (!ownTeam) return strip->object().SetActive(false);
  strip->object().SetActive(true);
  std::vector<proto::MetaPhase> boosted;
  auto setup = tacticsSetup.Value();
  auto catalogue = algorithmSettings.Value();
  if (setup && setup->tacticPhaseSetups && catalogue) {
    for (const auto& entry : *setup->tacticPhaseSetups) {
      if (!entry) continue;
      proto::MetaPhase meta = model::MatchPhase::ToMetaPhase(entry->GetMatchPhase());
      // A tactic counts only if its own phase equals the coarse phase of the entry it was picked
      // for. Each entry adds at most one phase; a phase added twice does no harm, since the strip
      // only tests for presence.
      for (const rules::TacticConfig& t : catalogue->AllTacticConfigs())
        if (t.boostAspect == aspect && t.id == entry->tacticId && t.metaPhase == meta) {
          boosted.push_back(t.metaPhase);
          break;
        }
    }
  }
  strip->Set(boosted);
}

// ---- two-team radar -------------------------------------------------------------------------------------------------

void AspectsPlotWI::UpdateTeams() {
  UpdateRedTeam();
  UpdateBlueTeam();
  // Stacking compares the areas of the last meshes, so it has to follow both updates.
  StackShapes();
}

void AspectsPlotWI::StackShapes() {
  AspectsPlotMesh *red = teamAspectsRed.get(), *blue = teamAspectsBlue.get();
  // Sibling indices can be compared only under a common parent. On equal areas blue goes on top.
  if (!red || !blue || red->object().Parent() != blue->object().Parent()) return;
  const bool redOnTop = red->Area() < blue->Area();
  Object& top = redOnTop ? red->object() : blue->object();
  Object& under = redOnTop ? blue->object() : red->object();
  if (top.SiblingIndex() < under.SiblingIndex()) top.SetSiblingIndex(under.SiblingIndex());
}

void AspectsPlotWI::UpdateRedTeam() {
  if (redAspects.empty()) return;
  // Red is recomputed together with blue because the scale is shared: a new red maximum also moves
  // the blue corners. The flag is true because the labels carry the own team's figures.
  CalculateAspectWidgetsData(true);
  if (AspectsPlotMesh* m = teamAspectsRed.get()) {
    m->UpdateMesh(&redAspects, angle, plotingSize, angleOffset, maxCalculatedValue);
    m->RecalculateMesh();
  }
}

void AspectsPlotWI::UpdateBlueTeam() {
  CalculateAspectWidgetsData(true);
  if (AspectsPlotMesh* m = teamAspectsBlue.get()) {
    m->UpdateMesh(blueAspects.empty() ? nullptr : &blueAspects, angle, plotingSize, angleOffset, maxCalculatedValue);
    m->RecalculateMesh();
  }
}

void AspectsPlotWI::CalculateAspectWidgetsData(bool ownTeam) {
  // Cleared first so that no scale of an earlier blue team remains when there is none now.
  maxCalculatedValue = -1;
  auto blue = AspectUtils::CalculateTeamAspects(blueTeam.Value().get());
  blueAspects = blue ? *blue : AspectAxes{};
  if (auto red = redTeam.Value()) {
    if (AspectsPlotMesh* m = teamAspectsRed.get()) m->object().SetActive(true);
    redAspects = AspectUtils::CalculateTeamAspects(red.get()).value_or(AspectUtils::DefaultData());
  } else {
    // Without a red team the axes are five zeros, not an empty list, so red collapses to the
    // centre and the emptiness check in UpdateRedTeam passes from then on.
    redAspects = AspectUtils::DefaultData();
  }
  SetMaxCalculatedAspectValue();
  SetAspectWidgetsData(blueAspects.empty() ? nullptr : &blueAspects, ownTeam);
}

// One maximum over both sides keeps the shapes comparable. With top values of 80 for blue and 100
// for red the scale is 110, and those corners reach about 0.73 and 0.91 of the radius.
void AspectsPlotWI::SetMaxCalculatedAspectValue() {
  if (blueAspects.empty()) return;
  std::vector<int32_t> values;
  for (const auto& a : blueAspects) values.push_back(a.amount);
  for (const auto& a : redAspects) values.push_back(a.amount);
  maxCalculatedValue = AspectUtils::GetMaxAspectValue(values);
}

void AspectsPlotWI::SetAspectWidgetsData(const AspectAxes* data, bool ownTeam) {
  if (!data) return;
  for (size_t i = 0; i < aspectsWIs.size() && i < data->size(); ++i) {
    AspectWI* label = aspectsWIs[i].get();
    if (!label) continue;
    // The same direction as the mesh corner of this index, but at a fixed distance: 1.2 × 100 =
    // 120 units by default, outside the polygon's full scale of 100.
    Vec2 pos = Turned(-angleOffset - angle * static_cast<float>(i)) * (plotPosModifier * plotingSize);
    label->SetData(pos, (*data)[i], false, ownTeam);
  }
}

// ---- influence ribbon -----------------------------------------------------------------------------------------------

void AspectInfluenceWI::OnCreate() {
  if (!rectTrans) rectTrans = Handle<Object>(&object());
  if (!image && !image.Destroyed()) image = Handle<MeshGraphic>(object().Get<MeshGraphic>());
  int pick = GameRandom().Range(0, 2);
  if (pick == 1) animationSpeed = -animationSpeed;
  log::Info(std::to_string(animationSpeed) + " " + std::to_string(pick));
  // The vector is derived after the direction has been picked, so it replaces any described value.
  animationVector = {animationSpeed, 0};
  Rebuild();
  WantUpdates(true);
}

void AspectInfluenceWI::Update(float) {
  // A scrolling texture: a fixed step each frame, not scaled by the frame's time.
  offset_ = offset_ - animationVector;
  // The remainder keeps the offset between -1 and 1 so it cannot grow and lose float precision.
  // Dropping whole units does not show on a repeating texture.
  offset_.x = std::fmod(offset_.x, 1.f);
  offset_.y = std::fmod(offset_.y, 1.f);
  Rebuild();
}

void AspectInfluenceWI::Rebuild() {
  MeshGraphic* g = image.get();
  if (!g) return;
  Vec2 o = offset_;
  Vec2 t = tilling;
  g->sprite = material;
  // A unit quad of two triangles sharing the diagonal from corner 0 to corner 2. Only the texture
  // coordinates move; a tiling of 2 in x fits the texture twice along the ribbon.
  g->SetMesh({{{0, 0}, {1, 1, 1, 1}, {o.x, o.y}},
              {{1, 0}, {1, 1, 1, 1}, {o.x + t.x, o.y}},
              {{1, 1}, {1, 1, 1, 1}, {o.x + t.x, o.y + t.y}},
              {{0, 1}, {1, 1, 1, 1}, {o.x, o.y + t.y}}},
             {0, 1, 2, 0, 2, 3});
}

// From (0, 0) to (30, 40) the ribbon is 50 long, turned by about 53 degrees and placed at the
// midpoint (15, 20). Its thickness is left as it was.
void AspectInfluenceWI::SetInfluencePresentation(Vec2 source, Vec2 target) {
  object().SetActive(true);
  Object* rect = rectTrans ? rectTrans.get() : &object();
  Vec2 d = target - source;
  float length = std::sqrt(d.x * d.x + d.y * d.y);
  Transform& tr = rect->EditTransform();
  // Two points on one spot leave the ribbon unturned and of no length.
  tr.rotation.z = length > 0 ? std::atan2(d.y, d.x) * 180.f / std::numbers::pi_v<float> : 0.f;
  tr.sizeDelta.x = length;
  Vec2 mid = (source + target) * 0.5f;
  tr.position.x = mid.x;
  tr.position.y = mid.y;
}

void AspectInfluenceWI::SetInfluenceInactive() { object().SetActive(false); }

TOLVA_COMPONENT(AspectsPlotMesh);
TOLVA_COMPONENT(AspectPhaseWI);
TOLVA_COMPONENT(AspectWI);
TOLVA_COMPONENT(AspectsPlotWI);
TOLVA_COMPONENT(AspectInfluenceWI);
TOLVA_COMPONENT(AspectFocusWI);

}  // namespace tolva
