/*
 * Lets a caller describe a record by chained calls: each setter stores a value in the builder and
 * returns that builder, and Build() turns the stored values into a new object. A and An start a
 * chain with a builder returned by value, its defaults already in place. The setters return
 * references to that temporary, so a chain must reach Build() or the conversion within the same
 * expression, or be copied into a variable.
 */
#pragma once
// Builders of ready-made records and backend answers for driving screens without a backend:
// `A::MatchPreview().AsPastMatch().Build()`, `An::HttpResponse().WithJsonBody(record).Build()`.
#include <memory>
#include <vector>

#include "backend/transport.h"
#include "model/match.h"
#include "model/record.h"
#include "proto/match.h"

namespace tolva {

/// Makes a new T on every Build(); converts to it implicitly.
template <class T>
class DefaultDataBuilder {
 public:
  virtual ~DefaultDataBuilder() = default;
  virtual std::shared_ptr<T> Build() const = 0;
  // Each conversion is a separate Build(), so passing one builder to two calls hands them two
  // different objects.
  operator std::shared_ptr<T>() const { return Build(); }
};

class MatchPreviewDataBuilder : public DefaultDataBuilder<model::MatchPreview> {
 public:
  // The comma operator stores the value first and then yields the builder; the other setters
  // follow the same pattern.
  MatchPreviewDataBuilder& WithMatchId(int64_t id) { return _matchId = id, *this; }
  MatchPreviewDataBuilder& WithState(const model::MatchState* s) { return _state = s, *this; }
  // This and AsFutureMatch write the same field as WithState, so the last of them in a chain wins.
  MatchPreviewDataBuilder& AsPastMatch() { return WithState(&model::MatchState::RANKED); }
  MatchPreviewDataBuilder& AsFutureMatch() { return WithState(&model::MatchState::SCHEDULED); }
  MatchPreviewDataBuilder& WithMatchType(const model::MatchType* t) { return _matchType = t, *this; }
  std::shared_ptr<model::MatchPreview> Build() const override;

 private:
  int64_t _matchId = 0;
  // State and type are bare pointers; whatever a caller passes must outlive the builder's use of
  // it.
  const model::MatchState* _state = &model::MatchState::SCHEDULED;
  const model::MatchType* _matchType = &model::MatchType::SCRIM;
};

/// The fixtures request's answer.
struct FixturesGetResponse {
  model::RefArray<model::MatchPreview> fixtures;
  void Describe(Fields& f) { f("fixtures", fixtures); }
};

// WithMatch appends, so matches keep the order of the calls. Without one, the built answer carries
// an empty list, not a null one.
class FixturesGetResponseDataBuilder : public DefaultDataBuilder<FixturesGetResponse> {
 public:
  FixturesGetResponseDataBuilder& WithMatch(model::Ptr<model::MatchPreview> m) {
    return _fixtures.push_back(std::move(m)), *this;
  }
  std::shared_ptr<FixturesGetResponse> Build() const override;

 private:
  std::vector<model::Ptr<model::MatchPreview>> _fixtures;
};

/// Both teams are made with the builder and shared by every record it builds.
class MetadataGetResponseDataBuilder : public DefaultDataBuilder<model::MatchMetadata> {
 public:
  MetadataGetResponseDataBuilder& WithMatchId(int32_t id) { return _matchId = id, *this; }
  MetadataGetResponseDataBuilder& WithTeamRed(model::Ptr<model::Team> t) { return _teamRed = std::move(t), *this; }
  MetadataGetResponseDataBuilder& WithTeamBlue(model::Ptr<model::Team> t) { return _teamBlue = std::move(t), *this; }
  std::shared_ptr<model::MatchMetadata> Build() const override;

 private:
  // The default is 1 while a preview's is 0, so set both ids when the two records must describe
  // the same match.
  int32_t _matchId = 1;
  model::Ptr<model::Team> _teamRed = std::make_shared<model::Team>();
  model::Ptr<model::Team> _teamBlue = std::make_shared<model::Team>();
};

// Blue wins unless WithWinner says otherwise; the other fields of the output keep their protobuf
// defaults.
class Matchv3GetDetailsResponseDataBuilder : public DefaultDataBuilder<proto::matchcalc::MatchOutput> {
 public:
  Matchv3GetDetailsResponseDataBuilder& WithWinner(proto::Side side) { return _winner = side, *this; }
  std::shared_ptr<proto::matchcalc::MatchOutput> Build() const override;

 private:
  proto::Side _winner = proto::SIDE_BLUE;
};

/// A successful POST answer with the given body.
class HttpResponseBuilder : public DefaultDataBuilder<backend::ApiResponse> {
 public:
  // The record is written out here, so later changes to it do not reach the answer. Both body
  // setters fill the same _data, and the later call replaces the earlier.
  template <class R>
  HttpResponseBuilder& WithJsonBody(const R& record) {
    return _data = model::WriteRecord(record), *this;
  }
  // An empty body can mean a message with nothing to write or a failed serialization:
  // SerializeAsString returns an empty string for both.
  HttpResponseBuilder& WithProtobufBody(const google::protobuf::MessageLite& message) {
    return _data = message.SerializeAsString(), *this;
  }
  std::shared_ptr<backend::ApiResponse> Build() const override;

 private:
  std::string _data;
};

struct A {
  static MatchPreviewDataBuilder MatchPreview() { return {}; }
  static FixturesGetResponseDataBuilder FixturesGetResponse() { return {}; }
  static MetadataGetResponseDataBuilder MetadataGetResponse() { return {}; }
  static Matchv3GetDetailsResponseDataBuilder Matchv3GetDetailsResponse() { return {}; }
};
struct An {
  static HttpResponseBuilder HttpResponse() { return {}; }
};

}  // namespace tolva
