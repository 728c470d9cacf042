#pragma once
// The rows of the data model's variable families: a record, an array of records, a record whose trigger or
// binding names its fields otherwise, an enumeration. Each feature declares its rows in a header of its own.
#include "framework/variables.h"

#define TOLVA_MODEL_ROW(Name, Type) \
  TOLVA_PAYLOAD_ALIASES(Name, ::tolva::RecordPayload<Type>, ::tolva::policy::Pass, ::tolva::policy::Pass)
#define TOLVA_MODEL_LIST_ROW(Name, Element)                                                                \
  TOLVA_PAYLOAD_ALIASES(Name##List, ::tolva::ListPayload<std::shared_ptr<Element>>, ::tolva::policy::Pass, \
                        ::tolva::policy::Pass)
/// A record whose trigger or binding names its fields otherwise; an unwired binding finds its target on its own object.
#define TOLVA_MODEL_NAMED_ROW(Name, Type, TriggerField, SourceField, TargetField, Wired)                     \
  TOLVA_PAYLOAD_ROW(Name, ::tolva::RecordPayload<Type>, ::tolva::policy::Pass, ::tolva::policy::Pass, false, \
                    TriggerField, SourceField, TargetField, Wired)
#define TOLVA_MODEL_ENUM_ROW(Name, Type) \
  TOLVA_PAYLOAD_ALIASES(Name, ::tolva::ValuePayload<Type>, ::tolva::policy::Pass, ::tolva::policy::Compare)
