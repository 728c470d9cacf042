#include "server/game_state.h"

#include <stdexcept>

namespace tolva::server {

namespace {

// Part names and versions are the server's own words; still, a stray quote must not break the document.
void Quoted(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

}  // namespace

void GameState::SetJson(std::string_view name, std::string json) {
  if (name == "stateVersion") throw std::logic_error("stateVersion is written by the server, not a part");
  for (auto& [n, j] : parts_)
    if (n == name) {
      j = std::move(json);
      return;
    }
  parts_.emplace_back(std::string(name), std::move(json));
}

bool GameState::Has(std::string_view name) const {
  for (auto& p : parts_)
    if (p.first == name) return true;
  return false;
}

std::string_view GameState::Get(std::string_view name) const {
  for (auto& p : parts_)
    if (p.first == name) return p.second;
  return {};
}

std::string GameState::Write(std::string_view stateVersion) const {
  // Sized once: a full state is some 200 KB, which growing by doubling copied several times over.
  size_t size = 20 + 2 * stateVersion.size();
  for (auto& [name, json] : parts_) size += 4 + 2 * name.size() + json.size();
  std::string out;
  out.reserve(size);
  out += "{\"stateVersion\":";
  Quoted(out, stateVersion);
  for (auto& [name, json] : parts_) {
    out += ',';
    Quoted(out, name);
    out += ':';
    out += json;
  }
  out += '}';
  return out;
}

}  // namespace tolva::server
