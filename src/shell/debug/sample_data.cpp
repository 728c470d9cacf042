/*
 * Turns the builders' stored settings into records. Each Build() makes a new outer object and
 * leaves the builder unchanged, so it can be called again. Teams and matches are held by pointer,
 * so an edit to one of them shows in every record built with it.
 */
#include "shell/debug/sample_data.h"

namespace tolva {

std::shared_ptr<model::MatchPreview> MatchPreviewDataBuilder::Build() const {
  auto m = std::make_shared<model::MatchPreview>();
  m->matchId = _matchId;
  m->SetState(_state);
  m->SetMatchType(_matchType);
  return m;
}

std::shared_ptr<FixturesGetResponse> FixturesGetResponseDataBuilder::Build() const {
  auto r = std::make_shared<FixturesGetResponse>();
  r->fixtures = std::make_shared<std::vector<model::Ptr<model::MatchPreview>>>(_fixtures);
  return r;
}

std::shared_ptr<model::MatchMetadata> MetadataGetResponseDataBuilder::Build() const {
  auto m = std::make_shared<model::MatchMetadata>();
  m->matchId = _matchId;
  m->teamRed = _teamRed;
  m->teamBlue = _teamBlue;
  return m;
}

std::shared_ptr<proto::matchcalc::MatchOutput> Matchv3GetDetailsResponseDataBuilder::Build() const {
  auto o = std::make_shared<proto::matchcalc::MatchOutput>();
  o->set_winner(_winner);
  return o;
}

std::shared_ptr<backend::ApiResponse> HttpResponseBuilder::Build() const {
  auto r = std::make_shared<backend::ApiResponse>();
  // The code is fixed at 200; a failure answer needs responseCode changed after Build().
  r->responseCode = 200;
  r->data = _data;
  return r;
}

}  // namespace tolva
