/*
 * Answers chosen backend requests from prepared files by taking over the transport's sender.
 * Installing loads the prepared answers into a collection, and from then on each request is
 * reduced to an endpoint key and looked up in the collections. A match is answered in-process,
 * while the rest go unchanged to the real client. The collections outlive an uninstall, so a later
 * install reuses them. The proxy component ties installing and uninstalling to its own enabling
 * and disabling.
 */
#include "services/dev/mock_backend.h"

#include <charconv>
#include <stdexcept>

#include "engine/content/library.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/services/files.h"

namespace tolva {

TOLVA_ASSET(MockApiRequests);
TOLVA_ASSET(MockServerObject);
TOLVA_COMPONENT(MockServerProxyBehavior);

// Lookups are exact matches on this key, so overrides must be stored in the same form. An absolute
// URL loses its scheme and host, or becomes "/" when no slash follows the host; text without a
// scheme is taken as a path already. For example, "/teams?page=2" gives "/teams".
std::string IMockEndpointCollection::EndpointOf(std::string_view url) {
  if (auto scheme = url.find("://"); scheme != std::string_view::npos) {
    url.remove_prefix(scheme + 3);
    auto slash = url.find('/');
    url = slash == std::string_view::npos ? std::string_view("/") : url.substr(slash);
  }
  return std::string(url.substr(0, url.find_first_of("?#")));
}

// ---- collections ----------------------------------------------------------------------------------------------------

void SimpleMockEndpointCollection::SetOverride(const std::string& endpoint, backend::ApiResponse httpResponse) {
  _mockEndpoints[endpoint] = MockEndpoint{endpoint, std::move(httpResponse)};
}

Task<backend::ApiResponse> SimpleMockEndpointCollection::GetResponse(HttpRequestData context,
                                                                     MockServerProxyBehavior*) {
  std::string endpoint = EndpointOf(context.uriToSend);
  auto it = _mockEndpoints.find(endpoint);
  if (it == _mockEndpoints.end()) throw std::out_of_range("no mock answer for " + endpoint);
  co_return it->second.httpResponse;
}

Task<backend::ApiResponse> AddressableMockEndpointCollection::GetResponse(HttpRequestData context,
                                                                          MockServerProxyBehavior*) {
  std::string endpoint = EndpointOf(context.uriToSend);
  if (!_endpointToAddress.contains(endpoint)) throw std::out_of_range("no mock address for " + endpoint);
  throw std::logic_error("loading a mock answer by content address is not implemented");
  // Never reached, but the co_return is what makes this function a coroutine, so that its
  // exceptions arise inside the task and not directly at the call.
  co_return backend::ApiResponse{};
}

bool CompositeMockEndpointCollection::HasOverrideFor(const std::string& endpoint) const {
  for (auto& c : _mockEndpointCollections)
    if (c->HasOverrideFor(endpoint)) return true;
  return false;
}

Task<backend::ApiResponse> CompositeMockEndpointCollection::GetResponse(HttpRequestData context,
                                                                        MockServerProxyBehavior* proxy) {
  std::string endpoint = EndpointOf(context.uriToSend);
  // The shared pointer keeps the chosen collection alive across the await below, even if the list
  // changes meanwhile.
  std::shared_ptr<IMockEndpointCollection> chosen;
  for (auto& c : _mockEndpointCollections)
    if (c->HasOverrideFor(endpoint)) {
      chosen = c;
      break;
    }
  if (!chosen) throw std::logic_error("no mock collection answers " + endpoint);
  co_return co_await chosen->GetResponse(std::move(context), proxy);
}

// ---- prepared answers -----------------------------------------------------------------------------------------------

namespace {
// Names are resolved against the content root through files::Confine; a name it yields no path for
// throws, as does a missing content library.
std::string ReadContentFile(const std::string& name) {
  if (!ContentLibrary::HasCurrent()) throw std::runtime_error("no content folder to read " + name);
  auto path = files::Confine(ContentLibrary::Current().Root(), name);
  if (!path) throw std::runtime_error("not a content file name: " + name);
  return files::ReadBytes(*path);
}

// The whole text must be a number from 100 to 599, otherwise the answer counts as 200: "404" gives
// 404, while "404x" and "99" both give 200.
int64_t StatusOf(const std::string& code) {
  int64_t status = 0;
  auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), status);
  bool valid = ec == std::errc() && end == code.data() + code.size() && status >= 100 && status <= 599;
  return valid ? status : 200;
}
}  // namespace

MockRequestData* MockApiRequests::GetResponseJsonFile(const std::string& endPoint) {
  for (auto& d : mockRequestsData)
    if (d.endPoint == endPoint) return &d;
  return nullptr;
}

void MockApiRequests::SetResponse(const std::string& endpoint, const std::string& jsonFile) {
  // Reading before touching the entries leaves the list as it was when the file cannot be read.
  std::string bytes = ReadContentFile(jsonFile);
  // An existing entry keeps its errorResponseCode, so an endpoint set to fail with 404 still does
  // so with the new body.
  if (MockRequestData* d = GetResponseJsonFile(endpoint)) {
    d->jsonFile = jsonFile;
    d->jsonAsBytes = std::move(bytes);
    return;
  }
  // Growing the vector can move its entries, so pointers obtained earlier from GetResponseJsonFile
  // must not be used after this.
  mockRequestsData.push_back(
      {.endPoint = endpoint, .errorResponseCode = "", .jsonAsBytes = std::move(bytes), .jsonFile = jsonFile});
}

void MockApiRequests::LoadJsonFilesAsByteArrays() {
  for (auto& d : mockRequestsData) d.jsonAsBytes = ReadContentFile(d.jsonFile);
}

std::shared_ptr<SimpleMockEndpointCollection> MockApiRequests::ToCollection() const {
  auto c = std::make_shared<SimpleMockEndpointCollection>();
  // SetOverride replaces what is stored, so walking backwards makes the first entry of an endpoint
  // the last one written. That agrees with GetResponseJsonFile, which also picks the first.
  for (auto it = mockRequestsData.rbegin(); it != mockRequestsData.rend(); ++it) {
    backend::ApiResponse r;
    r.responseCode = StatusOf(it->errorResponseCode);
    r.data = it->jsonAsBytes;
    c->SetOverride(it->endPoint, std::move(r));
  }
  return c;
}

// ---- the server -----------------------------------------------------------------------------------------------------

void MockServerObject::Install() {
  // A missing feature system counts as the flag being off. InstallOn does not look at the flag.
  if (!_features || !_features->HasFeature(FeatureToggleBase::MockHttpServer)) return;
  auto& transport = Runtime::Current().Service<backend::BackendTransport>();
  InstallOn(transport.requests, transport.http);
}

void MockServerObject::InstallOn(backend::HttpRequestSystem& transport, Http& real) {
  // Releases the transport held so far, which would otherwise keep a sender pointing at this
  // object.
  if (transport_) Uninstall();
  localServerPath_ = kLocalServerBase + std::to_string(_port);
  // The answers are added once and copied, so later changes to _requests do not reach
  // collections_. The flag is set last: if a file fails to load, the exception leaves the mock
  // uninstalled and the next install tries again.
  if (!requestsAdded_ && _requests) {
    _requests->LoadJsonFilesAsByteArrays();
    collections_.AddMockEndpointCollection(_requests->ToCollection());
    requestsAdded_ = true;
  }
  transport_ = &transport;
  real_ = &real;
  // The sender holds a bare pointer to this object, so Uninstall has to run before the object goes
  // away; OnDisable sees to that.
  transport.sender = [this](HttpRequest r) { return Answer(std::move(r)); };
  log::Info("Mock backend answers at " + localServerPath_);
}

void MockServerObject::Uninstall() {
  // Clears the sender without putting back one that was set before the install. Calling this while
  // not installed is harmless.
  if (transport_) transport_->sender = nullptr;
  transport_ = nullptr;
  real_ = nullptr;
}

// The request as sent to the mock server: the API's base address becomes the mock server's address.
HttpRequestData MockServerObject::Received(const HttpRequest& request) const {
  std::string url = request.url;
  if (_tolvaAPI) {
    const std::string& base = _tolvaAPI->Environment().GetEnvironmentBaseUrl();
    // Endpoints are therefore relative to the API's base address: with a base ending in "/v1", a
    // request for "/v1/teams" has the key "/teams". Without _tolvaAPI the key stays "/v1/teams".
    if (url.starts_with(base)) {
      std::string rest = url.substr(base.size());
      url = localServerPath_ + (rest.starts_with("/") ? "" : "/") + rest;
    }
  }
  return {.uriToSend = url,
          .method = request.method == HttpMethod::Post ? "POST" : "GET",
          .dataToSend = request.body,
          .contentType = request.contentType,
          .headers = request.headers};
}

Task<HttpResponse> MockServerObject::Answer(HttpRequest request) {
  HttpRequestData received = Received(request);
  std::string endpoint = IMockEndpointCollection::EndpointOf(received.uriToSend);
  // The original request is forwarded, not the rewritten copy, so the real backend sees its own
  // address.
  if (!collections_.HasOverrideFor(endpoint)) co_return co_await real_->Send(std::move(request));
  co_await wait::NextFrame{};  // like the real client, never answer inside the send
  HttpResponse out;
  try {
    backend::ApiResponse r = co_await collections_.GetResponse(received, nullptr);
    // Only 200 counts as success; any other prepared status reaches the caller as an HTTP error,
    // with its body.
    out.outcome = r.responseCode == 200 ? HttpOutcome::Success : HttpOutcome::HttpError;
    out.status = static_cast<int>(r.responseCode);
    out.body = std::move(r.data);
    out.headers = {{"Content-Type", "application/json"}};
  } catch (const std::exception& e) {
    log::Error("Mock backend failed on " + endpoint + ": " + e.what());
    out.outcome = HttpOutcome::HttpError;
    out.status = 500;
    out.error = e.what();
  }
  co_return out;
}

void MockServerProxyBehavior::OnEnable() {
  if (MockServerObject* m = mockServerObject.get()) m->Install();
}
void MockServerProxyBehavior::OnDisable() {
  if (MockServerObject* m = mockServerObject.get()) m->Uninstall();
}

}  // namespace tolva
