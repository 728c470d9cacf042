#pragma once
// The server's data file: the client's configuration document, the game's numbers, limits and content files.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/core/describe.h"

namespace tolva::server {

struct Economy;

struct ServerLimits {
  int sessionIdleDays = 30;
  int sessionsPerAccount = 8;
  /// New accounts, and password sign-in attempts, from one address (the Unix socket is one address).
  int newAccountsPerMinute = 30;
  int signInsPerMinute = 10;
  int maxAuthIdLength = 256;
  void Describe(Fields& f) {
    f("sessionIdleDays", sessionIdleDays)("sessionsPerAccount", sessionsPerAccount)(
        "newAccountsPerMinute", newAccountsPerMinute)("signInsPerMinute", signInsPerMinute)("maxAuthIdLength",
                                                                                            maxAuthIdLength);
  }
};

struct ServerConfig {
  /// The answer of "/config/get": the member "client" of the file, compact.
  std::string clientDocument;
  /// The member "game": pace and economy numbers for the game logic, compact JSON.
  std::string gameNumbers;
  /// Those numbers read once, as the file is loaded: every request reads them, and reading them took some 7 % of
  /// a busy server's processor time.
  std::shared_ptr<const Economy> economy;
  ServerLimits limits;
  /// Content kind ("loca", "matchTactics", ...) to a file name relative to `folder`.
  std::map<std::string, std::string> content;
  /// The folder of the file; content file names are relative to it.
  std::filesystem::path folder;

  /// Reads the file (JSON with the members "client", "game", "limits", "content"). Throws FileError or
  /// JsonError naming what is wrong.
  static ServerConfig Load(const std::filesystem::path& file);
};

}  // namespace tolva::server
