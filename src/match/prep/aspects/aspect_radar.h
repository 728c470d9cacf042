#pragma once
// The five-axis aspect radar: its data, the filled polygon drawn as a mesh, the two-team radar, the axis labels,
// the Early/Mid/Late marker strip that many cards carry, and two decorative pieces.
#include <optional>
#include <string>
#include <vector>

#include "backend/content/cdn_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/world/mesh_graphic.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/described_widget.h"
#include "match/prep/aspects/aspect_infobox.h"
#include "model/model_vars.h"
#include "rules/catalogue.h"

namespace tolva {

/// One axis of the radar.
struct AspectPlotData {
  int32_t amount = 0;
  std::string aspectName;  // the localisation stem, "AspectPerKnw"
  std::string mappedId;    // the icon stem, "Aspect_PerKnw"
  proto::Aspect aspect = proto::ASPECT_UNSPECIFIED;
  void Describe(Fields& f) { f("amount", amount)("aspectName", aspectName)("mappedId", mappedId)("aspect", aspect); }
  void SetAspectAmount(int32_t value) { amount = value; }
  int32_t GetAspectAmount() const { return amount; }
  /// amount / maxValue in floating point; 0 where that is not a finite number.
  static float GetAspectNormalized(const AspectPlotData& data, int32_t maxValue);
};
using AspectAxes = std::vector<AspectPlotData>;

struct AspectUtils {
  /// The axes in radar order: PerKnw, SrvAgr, PreDis, PosLds, TmeCre (not the order of the aspect numbers' names).
  static const std::vector<proto::Aspect>& AxisOrder();
  /// The five axes with amount 0.
  static AspectAxes DefaultData();
  /// The player's aspect powers; with a team they include its stat modifiers, without one none do.
  static AspectAxes CalculatePlayerAspects(const model::Player& player, const model::Team* team);
  /// The sums over the active players, with the team's stat modifiers; none without a team. A TmeCre sum of 0
  /// becomes the mean of the other four (integer division).
  static std::optional<AspectAxes> CalculateTeamAspects(const model::Team* team);
  /// The largest value plus a tenth of it (integer division): the radar's full scale.
  static int32_t GetMaxAspectValue(const std::vector<int32_t>& values);
  /// "PerKnw" ... "TmeCre".
  static std::string AspectName(proto::Aspect aspect);
};

/// The filled polygon of one side, drawn through the mesh graphic on its object. The object is a square of
/// 2 × `plotingSize` units centred on the radar; vertex positions are kept in units from its centre.
class AspectsPlotMesh : public Component {
 public:
  void Describe(Fields& f) override {
    f("mesh", mesh)("canvasRenderer", canvasRenderer)("material", material)("aspects", aspects)("gradient", gradient);
    f.Op("ShowAspect", &AspectsPlotMesh::ShowAspect).Op("HideAspect", &AspectsPlotMesh::HideAspect);
  }
  /// Builds a new mesh: the centre and one vertex per axis at amount / full scale of `plotingSize` along the up
  /// vector turned clockwise by `angleOffset` + i × `angle` degrees. Null axes keep the stored ones.
  void UpdateMesh(const AspectAxes* axes, float angle, float plotingSize, float angleOffset,
                  int32_t maxCalculatedValue);
  /// Hands the current mesh to the renderer again; nothing before the first mesh.
  void RecalculateMesh();
  void SetMaterial(Color tint);
  static float NormalizedCalculation(const AspectPlotData& data, int32_t max) {
    return AspectPlotData::GetAspectNormalized(data, max);
  }
  void ShowAspect();
  void HideAspect();
  /// The outer vertices of the last mesh, in units from the centre.
  const std::vector<Vec2>& Corners() const { return corners_; }
  /// The area the last mesh covers, in square units.
  float Area() const;

  Handle<MeshGraphic> mesh;            // found on the object when not set
  Handle<CanvasGroup> canvasRenderer;  // its alpha shows and hides the polygon; optional
  Color material{1, 1, 1, 1};          // the fill's tint
  AspectAxes aspects;
  std::string gradient;  // optional texture of the fill, by catalogue address

 private:
  MeshGraphic* Mesh();
  std::vector<Vec2> corners_;
  float plotingSize_ = 100;
  bool built_ = false;
};

/// The three phase slots (Early, Mid, Late) of a card: inactive marks and power-spike markers.
class AspectPhaseWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override {
    f("_slot1Inactive", _slot1Inactive)("_slot2Inactive", _slot2Inactive)("_slot3Inactive", _slot3Inactive)(
        "_slot1Powerspike", _slot1Powerspike)("_slot2Powerspike", _slot2Powerspike)(
        "_slot3Powerspike", _slot3Powerspike)("_showBoostedIndicator", _showBoostedIndicator);
  }
  /// A slot is inactive when its phase is not listed; its marker shows when it is and the indicator is wanted.
  void Set(const std::vector<proto::MetaPhase>* metaphases);
  void Set(const std::vector<proto::MetaPhase>& metaphases) { Set(&metaphases); }

  Handle<Object> _slot1Inactive, _slot2Inactive, _slot3Inactive;
  Handle<Object> _slot1Powerspike, _slot2Powerspike, _slot3Powerspike;
  bool _showBoostedIndicator = false;
};

/// The label of one axis: icon, name, value, the phases the own tactics boost it in, and its infobox. The phases
/// follow the tactic set-up and the catalogue once the label has its data.
class AspectWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override {
    f("aspectRectTrans", aspectRectTrans)("aspectValue", aspectValue)("aspectImage", aspectImage);
    Follow(f, "tacticsSetup", tacticsSetup, &AspectWI::RefreshPhases);
    Follow(f, "algorithmSettings", algorithmSettings, &AspectWI::RefreshPhases);
    f("_localize", _localize)("_infoboxWI", _infoboxWI)("_aspectPhaseWI", _aspectPhaseWI);
  }
  void SetData(Vec2 position, const AspectPlotData& data, bool isPlayer, bool isOwnTeam);
  /// Own team: the strip lists the coarse phase of each set-up entry whose tactic boosts the aspect in that
  /// phase. Another team's strip is inactive.
  void PhaseAspectsCalculation(proto::Aspect aspect, bool ownTeam);

  Handle<Object> aspectRectTrans;  // its own object when not set
  Handle<Label> aspectValue;
  Handle<Image> aspectImage;
  TacticSetupReference tacticsSetup;
  IAlgorithmSettingsReference algorithmSettings;
  Handle<Label> _localize;
  Handle<AspectInfoboxWI> _infoboxWI;
  Handle<AspectPhaseWI> _aspectPhaseWI;

 private:
  void RefreshPhases() {
    if (shown_) PhaseAspectsCalculation(shown_->first, shown_->second);
  }
  std::optional<std::pair<proto::Aspect, bool>> shown_;  // the aspect and side of the last data
};

/// The radar of the set-up hub: the own team (blue) and the opponent (red) on one scale.
class AspectsPlotWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override {
    f("blueAspects", blueAspects)("redAspects", redAspects)("teamAspectsBlue", teamAspectsBlue)("teamAspectsRed",
                                                                                                teamAspectsRed);
    Follow(f, "blueTeam", blueTeam, &AspectsPlotWI::UpdateTeams);
    Follow(f, "redTeam", redTeam, &AspectsPlotWI::UpdateTeams);
    f("aspectsWIs", aspectsWIs)("plotPosModifier", plotPosModifier)("angle", angle)("angleOffset", angleOffset)(
        "plotingSize", plotingSize)("maxCalculatedValue", maxCalculatedValue);
    f.Op("UpdateTeams", &AspectsPlotWI::UpdateTeams);
  }
  /// Both shapes on the scale of both, the smaller drawn over the larger.
  void UpdateTeams();
  /// Only once red axes exist: recompute, redraw red.
  void UpdateRedTeam();
  void UpdateBlueTeam();
  void CalculateAspectWidgetsData(bool ownTeam);
  void SetMaxCalculatedAspectValue();
  void SetAspectWidgetsData(const AspectAxes* data, bool ownTeam);

  AspectAxes blueAspects, redAspects;  // empty: not computed
  Handle<AspectsPlotMesh> teamAspectsBlue, teamAspectsRed;
  TeamReference blueTeam, redTeam;
  std::vector<Handle<AspectWI>> aspectsWIs;
  float plotPosModifier = 1.2f;
  float angle = 72;
  float angleOffset = 0;
  float plotingSize = 100;
  int32_t maxCalculatedValue = -1;

 protected:
  /// The fills are opaque at their edges: a team weaker on every axis lies wholly inside the other's shape and
  /// would be hidden under it. The smaller shape moves after the larger among their siblings.
  void StackShapes();
};

/// A ribbon between two points whose texture scrolls sideways.
class AspectInfluenceWI : public Component {
 public:
  void Describe(Fields& f) override {
    f("image", image)("material", material)("tilling", tilling)("animationSpeed", animationSpeed)(
        "rectTrans", rectTrans)("animationVector", animationVector);
    f.Op("SetInfluenceInactive", &AspectInfluenceWI::SetInfluenceInactive);
  }
  void OnCreate() override;
  void Update(float dt) override;
  void SetInfluencePresentation(Vec2 source, Vec2 target);
  void SetInfluenceInactive();
  Vec2 TextureOffset() const { return offset_; }

  Handle<MeshGraphic> image;  // the ribbon's quad; found on the object when not set
  std::string material;       // the scrolling texture, by catalogue address
  Vec2 tilling{1, 1};
  float animationSpeed = 0.01f;
  Handle<Object> rectTrans;
  Vec2 animationVector{0, 0};

 private:
  void Rebuild();
  Vec2 offset_{0, 0};
};

/// A decorative marker of the focused aspect; it has no behaviour of its own.
class AspectFocusWI : public WidgetInterface {
 public:
  void Describe(Fields&) override {}
};

}  // namespace tolva
