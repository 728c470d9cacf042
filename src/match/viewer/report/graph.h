#pragma once
// The report's line graphs over the time of a match: the gold difference of the two teams and, in the player
// comparison, the scaling difference of two players. A positive value means the own side (Blue) is ahead.
#include <optional>
#include <vector>

#include "engine/ui/label.h"
#include "engine/world/mesh_graphic.h"
#include "framework/basic_payloads.h"
#include "framework/described_widget.h"
#include "proto/match.h"
#include "shell/debug/debug_overlay.h"

namespace tolva::match {

/// A point of a graph: x a time in seconds of the match (a play's start), y a value.
struct GraphPoint {
  float x = 0, y = 0;
  bool operator==(const GraphPoint&) const = default;
};
using GraphPoints = std::vector<GraphPoint>;

struct GraphUtils {
  /// (time, y of the list's last point), or (time, 0) for an empty list: a side that did not change keeps its value.
  static GraphPoint GetLastPointOrZero(const GraphPoints& points, float time);
  /// For each index, (x of the first list's point, its y minus the second list's y). The lists have one length.
  static GraphPoints Difference(const GraphPoints& blue, const GraphPoints& red);
};

/// Scales a list of points into a polyline whose width grows with the number of plays (one width stands for
/// `kPhases` phases of `kPlays` plays, and more plays than that still fill one width), puts a marker on the last point
/// and labels the largest absolute value. The line's origin is its rectangle's left edge at half height; values span
/// half the height up and down.
class GraphWI : public WidgetInterface {
 public:
  static constexpr int kPhases = 6, kPlays = 8;

  void Describe(Fields& f) override;
  /// Draws the points; `phasesLimit` counts the plays of that many phases for the width (none: all the log's).
  /// An empty list clears the graph. One point in time or values all 0 draw flat at the origin, never NaN.
  void Set(const GraphPoints& points, const proto::matchcalc::MatchLog& matchLog, bool showMaxValues,
           std::optional<int> phasesLimit = std::nullopt);
  /// Removes the line, the marker and the labels.
  void Clear();
  /// The points last drawn, as given, and the line they became in graph space (origin at the left edge, half
  /// height); both empty when the graph is clear.
  const GraphPoints& Points() const { return _points; }
  const std::vector<Vec2>& Line() const { return _line; }

  Handle<PolylineGraphic> _lineRenderer;
  Handle<Label> _maxValueText, _minValueText;
  Handle<Object> _endOfGraphCircle;

 private:
  GraphPoints _points;
  std::vector<Vec2> _line;
};

/// The gold difference of the two teams, play by play, up to the displayed phase or over the whole match.
class GoldGraphWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void OnPhaseChanged();
  /// Adds a point to each list for a successful play that changed the gold of at least one team.
  static void AddGraphPointsFromPlay(GraphPoints& blue, GraphPoints& red, const proto::matchcalc::PlayLog& play);
  static void AddGraphPointsToTeam(GraphPoints& own, GraphPoints& opponent, const proto::matchcalc::PlayLog& play,
                                   const proto::matchcalc::TeamStateDelta& delta);

  MatchOutputReference _matchOutput;
  IntReference _currentPhaseNr;
  Handle<GraphWI> _goldGraph;
  bool _isFullGraph = false;
};

}  // namespace tolva::match
