#pragma once
// A developer's mock backend: endpoint collections that answer chosen paths in-process, and the mock server
// that puts them in front of the backend transport. Requests on other paths pass through to the real backend.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/api.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "framework/basic_payloads.h"
#include "framework/feature_flags.h"

namespace tolva {

/// One HTTP request as the mock server receives it.
struct HttpRequestData {
  std::string uriToSend;
  std::string method;
  std::string dataToSend;  // bytes
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;
};

class MockServerProxyBehavior;

class IMockEndpointCollection {
 public:
  virtual ~IMockEndpointCollection() = default;
  virtual bool HasOverrideFor(const std::string& endpoint) const = 0;
  /// The answer for the request's endpoint (see EndpointOf).
  virtual Task<backend::ApiResponse> GetResponse(HttpRequestData context, MockServerProxyBehavior* proxy) = 0;
  /// The endpoint key of a URL: its path as sent (escapes kept), without the query string.
  static std::string EndpointOf(std::string_view url);
};

/// Answers from responses stored by endpoint.
class SimpleMockEndpointCollection : public IMockEndpointCollection {
 public:
  struct MockEndpoint {
    std::string endpoint;
    backend::ApiResponse httpResponse;
  };
  void SetOverride(const std::string& endpoint, backend::ApiResponse httpResponse);
  bool HasOverrideFor(const std::string& endpoint) const override { return _mockEndpoints.contains(endpoint); }
  /// Fails with std::out_of_range for an endpoint without an override.
  Task<backend::ApiResponse> GetResponse(HttpRequestData context, MockServerProxyBehavior* proxy) override;

 private:
  std::map<std::string, MockEndpoint> _mockEndpoints;
};

/// Names a content address per endpoint; loading answers by address is not available, so every answer fails.
class AddressableMockEndpointCollection : public IMockEndpointCollection {
 public:
  void SetOverride(const std::string& endpoint, std::string address) {
    _endpointToAddress[endpoint] = std::move(address);
  }
  bool HasOverrideFor(const std::string& endpoint) const override { return _endpointToAddress.contains(endpoint); }
  /// Fails with std::out_of_range without an override, else with std::logic_error (not implemented).
  Task<backend::ApiResponse> GetResponse(HttpRequestData context, MockServerProxyBehavior* proxy) override;

 private:
  std::map<std::string, std::string> _endpointToAddress;
};

/// Asks its collections in the order they were added; the first that overrides the path answers.
class CompositeMockEndpointCollection : public IMockEndpointCollection {
 public:
  void AddMockEndpointCollection(std::shared_ptr<IMockEndpointCollection> collection) {
    _mockEndpointCollections.push_back(std::move(collection));
  }
  bool HasOverrideFor(const std::string& endpoint) const override;
  /// Fails with std::logic_error when no collection overrides the path; a collection's failure passes through.
  Task<backend::ApiResponse> GetResponse(HttpRequestData context, MockServerProxyBehavior* proxy) override;

 private:
  std::vector<std::shared_ptr<IMockEndpointCollection>> _mockEndpointCollections;
};

/// One prepared answer: the JSON file's bytes, and a status other than 200 when `errorResponseCode` names one.
struct MockRequestData {
  std::string endPoint;
  std::string errorResponseCode;
  std::string jsonAsBytes;
  /// A file of the content folder holding the JSON answer.
  std::string jsonFile;
  void Describe(Fields& f) {
    f("endPoint", endPoint)("errorResponseCode", errorResponseCode)("jsonAsBytes", jsonAsBytes)("jsonFile", jsonFile);
  }
};

/// The prepared answers, one JSON file per endpoint.
class MockApiRequests : public Asset {
 public:
  void Describe(Fields& f) override { f("mockRequestsData", mockRequestsData); }
  /// The first entry for exactly this endpoint, or null.
  MockRequestData* GetResponseJsonFile(const std::string& endPoint);
  void SetResponse(const std::string& endpoint, const std::string& jsonFile);
  /// Reads every entry's file; throws when a file cannot be read.
  void LoadJsonFilesAsByteArrays();
  /// The entries as a collection, later entries of one endpoint giving way to the first.
  std::shared_ptr<SimpleMockEndpointCollection> ToCollection() const;

  std::vector<MockRequestData> mockRequestsData;
};

/// The mock server: while installed, the backend transport's requests go to it first. It answers the paths its
/// collections override and passes every other request to the real backend.
class MockServerObject : public Asset {
 public:
  static constexpr const char* kLocalServerBase = "http://127.0.0.1:";

  void Describe(Fields& f) override {
    f("_tolvaAPI", _tolvaAPI)("_requests", _requests)("_features", _features)("_port", _port)("baseUrl", baseUrl);
    f.Op("Install", &MockServerObject::Install).Op("Uninstall", &MockServerObject::Uninstall);
  }
  void OnDisable() override { Uninstall(); }

  /// Puts the mock in front of the runtime's backend transport; only while the `MockHttpServer` flag is on.
  void Install();
  /// Installs on a given transport and real client (tests, tools).
  void InstallOn(backend::HttpRequestSystem& transport, Http& real);
  void Uninstall();
  bool Installed() const { return transport_ != nullptr; }
  const std::string& LocalServerPath() const { return localServerPath_; }
  CompositeMockEndpointCollection& Collections() { return collections_; }

  Handle<backend::TolvaAPI> _tolvaAPI;
  Handle<MockApiRequests> _requests;
  Handle<FeatureToggleSystemBase> _features;
  int32_t _port = 8787;
  std::string baseUrl;

 private:
  Task<HttpResponse> Answer(HttpRequest request);
  HttpRequestData Received(const HttpRequest& request) const;
  CompositeMockEndpointCollection collections_;
  backend::HttpRequestSystem* transport_ = nullptr;
  Http* real_ = nullptr;
  std::string localServerPath_;
  bool requestsAdded_ = false;
};

/// Marks the scene that may reach the mock server; it installs the mock while enabled.
class MockServerProxyBehavior : public Component {
 public:
  void Describe(Fields& f) override { f("mockServerObject", mockServerObject); }
  void OnEnable() override;
  void OnDisable() override;
  Handle<MockServerObject> mockServerObject;
};

}  // namespace tolva
