#pragma once
// The build manifest the build pipeline ships with the app, and the version texts made from it.
#include <functional>
#include <optional>
#include <string>

#include "engine/ui/label.h"
#include "framework/basic_payloads.h"

namespace tolva {

/// Which commit, branch and target a build came from. Its JSON keys are its field names.
struct BuildManifest {
  std::string scmCommitId, scmBranch;
  int32_t buildNumber = 0;
  std::string buildStartTime, projectId, kilnarVersion, cloudBuildTargetName, bundleId, xcodeVersion;
  void Describe(Fields& f) {
    f("scmCommitId", scmCommitId)("scmBranch", scmBranch)("buildNumber", buildNumber)("buildStartTime", buildStartTime);
    f("projectId", projectId)("kilnarVersion", kilnarVersion)("cloudBuildTargetName", cloudBuildTargetName);
    f("bundleId", bundleId)("xcodeVersion", xcodeVersion);
  }
};

/// Reads a manifest document: missing keys stay empty, unknown keys are ignored. Throws std::runtime_error when
/// the text is not a JSON object.
BuildManifest ParseBuildManifest(std::string_view json);
/// The app's and the engine's version texts; the platform layer may replace them.
std::function<std::string()>& AppVersionSource();
std::function<std::string()>& EngineVersionSource();

}  // namespace tolva

TOLVA_PAYLOAD_ALIASES(BuildManifest, ::tolva::RecordPayload<::tolva::BuildManifest>, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)

namespace tolva {

/// The manifest read once, at the first read, from the content folder; a made-up local one when there is none.
/// It never changes during a run, so it has no sources and never notifies.
class BuildManifestFromDisk : public ReadableGlobalBuildManifest {
 public:
  void Describe(Fields& f) override { f("_resource", resource); }
  std::shared_ptr<BuildManifest> Value() override;
  void Subscribe(IValueChangedListener*) override {}
  void Unsubscribe(IValueChangedListener*) override {}
  std::string resource = "BuildManifest.json";
  int loads = 0;

 private:
  std::shared_ptr<BuildManifest> LoadFromDisk();
  static std::shared_ptr<BuildManifest> CreateLocalManifest();
  std::shared_ptr<BuildManifest> cached_;
};

class BuildNumberFromBuildManifest : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_cloudBuildManifest", manifest); }
  BuildManifestReference manifest;

 protected:
  std::optional<int32_t> Compute() override;
};

/// "<version> <build>" or, with the team id, "Build <version> <build> -- TeamId: <id>"; polls the team id.
class TextFromVersionNumberAndUserId : public Component {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override { WantUpdates(true); }
  void Start() override { ForceUpdate(); }
  void Update(float) override { UpdateIfChanged(); }
  void UpdateIfChanged();

  Handle<ReadableGlobalInt> teamId;
  Handle<ReadableGlobalString> buildNumber;
  bool includeTeamId = false;
  std::optional<int32_t> currentTeamId;
  Handle<Label> textField;

 private:
  void ForceUpdate();
};

}  // namespace tolva
