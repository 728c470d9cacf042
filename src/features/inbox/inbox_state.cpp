// The inbox's part of the game state: the messages, raised to the inbox when it comes.
#include "backend/game_state.h"
#include "model/vars/inbox.h"

namespace tolva {

namespace {

const backend::StatePart<model::RefArray<model::MessageData>> kInbox{
    "inbox", {.phase = backend::StatePhase::OwnTeam}, backend::RaisesEvent<MessageDataListEvent>("RemoteInboxChanged")};

}  // namespace

}  // namespace tolva
