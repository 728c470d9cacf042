/*
 * Keeps settings in a map that is filled from a JSON file on construction and written back when it
 * has changed. Setters and Delete mark the store dirty through Change; Tick, called regularly,
 * turns that mark into a delayed Save, and the destructor saves what is left. A file that cannot
 * be used goes through SetAside, which either moves it away or sets keepFile_ to block saving.
 */
#include "engine/services/settings.h"

#include <boost/json.hpp>

#include "engine/core/log.h"
#include "engine/services/files.h"
#include "engine/services/format.h"

namespace tolva {

namespace bj = boost::json;

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) { Load(); }

Settings::~Settings() { Save(); }

// Finds the marks anywhere in the name, in any case: "SessionId" matches, and so does "monkey"
// through "key". A false match merely leaves a name out of the log.
bool Settings::IsSecretKey(std::string_view key) {
  std::string k = text::AsciiLower(key);
  for (std::string_view mark : {"auth", "token", "secret", "password", "session", "key", "credential"})
    if (k.find(mark) != std::string::npos) return true;
  return false;
}

// A missing file is a normal start: the store is empty and not dirty, so nothing is written until
// a value changes. Failures return before values_ is filled.
void Settings::Load() {
  if (!files::Exists(file_)) return;
  std::string text;
  try {
    text = files::ReadText(file_);
  } catch (const FileError& e) {
    return SetAside(std::string("reading failed (") + e.what() + ")");
  }
  boost::system::error_code ec;
  bj::value doc = bj::parse(text, ec);
  if (ec) return SetAside("it is not JSON (" + ec.message() + ")");
  if (!doc.is_object()) return SetAside("it does not hold an object");
  for (auto& [k, v] : doc.get_object()) {
    if (v.is_string())
      values_.emplace(std::string(k), std::string(v.get_string()));
    else if (v.is_int64())
      values_.emplace(std::string(k), v.get_int64());
    else
      log::Warn("settings: ignored a value of an unknown type" +
                (IsSecretKey(k) ? std::string() : " at \"" + std::string(k) + "\""));
  }
}

void Settings::SetAside(const std::string& reason) {
  std::filesystem::path aside;
  // Takes the first free number, so files set aside earlier are kept.
  for (int n = 1;; ++n) {
    aside = file_;
    aside += ".broken-" + std::to_string(n);
    if (!files::Exists(aside)) break;
  }
  std::error_code ec;
  std::filesystem::rename(file_, aside, ec);
  if (ec) {
    keepFile_ = true;
    log::Error("settings: " + file_.string() + " cannot be read, as " + reason + ", nor moved aside: " + ec.message() +
               "; starting empty, the file is kept");
  } else {
    log::Error("settings: " + file_.string() + " cannot be read, as " + reason + "; moved to " + aside.string() +
               " and starting empty");
  }
}

std::string Settings::GetText(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return std::string(fallback);
  return std::get<std::string>(it->second);
}

int64_t Settings::GetInt(std::string_view key, int64_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<int64_t>(it->second)) return fallback;
  return std::get<int64_t>(it->second);
}

void Settings::Change() { dirty_ = true; }

void Settings::SetText(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  // An equal value does not mark the store dirty, which spares a write. Values of different types
  // compare unequal, so text replaces an integer at the same key.
  if (it != values_.end() && it->second == Value(std::string(value))) return;
  values_.insert_or_assign(std::string(key), std::string(value));
  Change();
}

void Settings::SetInt(std::string_view key, int64_t value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == Value(value)) return;
  values_.insert_or_assign(std::string(key), value);
  Change();
}

bool Settings::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

void Settings::Delete(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  Change();
}

bool Settings::Save() {
  if (!dirty_) return true;
  if (keepFile_) {
    log::Error("settings: not saved, so as not to replace a file that could not be read");
    // Clears the mark so that Tick does not log this error again each frame; the next change
    // brings it back.
    dirty_ = false;
    return false;
  }
  bj::object doc;
  for (auto& [k, v] : values_) {
    if (auto* s = std::get_if<std::string>(&v))
      doc[k] = *s;
    else
      doc[k] = std::get<int64_t>(v);
  }
  try {
    files::CreateDirs(file_.parent_path());
    files::WriteAtomic(file_, bj::serialize(doc), true);
  } catch (const FileError& e) {
    log::Error(std::string("settings: not saved: ") + e.what());
    dirtySince_.reset();  // try again a second after the next tick
    return false;
  }
  dirty_ = false;
  dirtySince_.reset();
  return true;
}

void Settings::Tick(double realTime) {
  if (!dirty_) return;
  // The first tick after a change stands for the change's time: setters do not know the clock.
  if (!dirtySince_) dirtySince_ = realTime;
  // Later changes do not move the start time, so steady changes cannot put off saving. With a
  // first tick at 10.0, a tick at 10.5 waits and one at 11.0 saves.
  if (realTime - *dirtySince_ >= 1.0) Save();
}

}  // namespace tolva
