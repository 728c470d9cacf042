#pragma once

// The match protocol in one include: every generated message and enumeration of the schema under src/proto/.
//
// Messages are plain values with the proto3 behaviour. Copy construction gives a deep copy, MergeFrom merges
// another message of the same type, ParseFromString / SerializeAsString read and write the binary form. Three
// behaviours of the generated code are the schema's own rather than the generator's (see
// cmake/proto_patch.cmake): a singular float that compares equal to 0, -0.0 included, is not written and not
// copied by a merge; a string that is not valid UTF-8 does not fail the parse but has each invalid byte
// replaced by U+FFFD; unknown fields, also a known number with another wire type, are kept in order and
// written after the known fields. Equality with floats by bit pattern, a hash, the text form for logs and the
// text names of enumeration values are in message_ops.h and enum_text.h.

#include "enums.pb.h"                    // IWYU pragma: export
#include "match/enums.pb.h"              // IWYU pragma: export
#include "matchcalc/combat_log.pb.h"     // IWYU pragma: export
#include "matchcalc/enums.pb.h"          // IWYU pragma: export
#include "matchcalc/interstitials.pb.h"  // IWYU pragma: export
#include "matchcalc/match_input.pb.h"    // IWYU pragma: export
#include "matchcalc/match_log.pb.h"      // IWYU pragma: export
#include "matchcalc/match_output.pb.h"   // IWYU pragma: export
#include "matchcalc/match_tip.pb.h"      // IWYU pragma: export
#include "matchcalc/phase_log.pb.h"      // IWYU pragma: export
#include "matchcalc/play_log.pb.h"       // IWYU pragma: export
#include "matchcalc/power_play.pb.h"     // IWYU pragma: export
#include "matchcalc/state.pb.h"          // IWYU pragma: export
#include "proto/enum_text.h"             // IWYU pragma: export
#include "proto/message_ops.h"           // IWYU pragma: export
#include "stats/enums.pb.h"              // IWYU pragma: export
#include "stats/statmod.pb.h"            // IWYU pragma: export
