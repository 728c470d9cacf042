#pragma once
// The family's rows for plain values and text.
#include "framework/variables.h"

TOLVA_PAYLOAD_ALIASES(Bool, ::tolva::ValuePayload<bool>, ::tolva::policy::Pass, ::tolva::policy::Compare)
TOLVA_PAYLOAD_ALIASES(Int, ::tolva::ValuePayload<int32_t>, ::tolva::policy::Compare, ::tolva::policy::Compare)
TOLVA_PAYLOAD_ALIASES(Long, ::tolva::ValuePayload<int64_t>, ::tolva::policy::Pass, ::tolva::policy::Compare)
TOLVA_PAYLOAD_ALIASES(Float, ::tolva::ValuePayload<float>, ::tolva::policy::Compare, ::tolva::policy::Compare)
TOLVA_PAYLOAD_ALIASES(String, ::tolva::ValuePayload<std::string>, ::tolva::policy::Pass, ::tolva::policy::Compare)
TOLVA_PAYLOAD_ALIASES(Color, ::tolva::ValuePayload<::tolva::Color>, ::tolva::policy::Pass, ::tolva::policy::Compare)
TOLVA_PAYLOAD_ALIASES(Vector2, ::tolva::ValuePayload<::tolva::Vec2>, ::tolva::policy::Pass, ::tolva::policy::Pass)
TOLVA_PAYLOAD_ALIASES(Vector4, ::tolva::ValuePayload<::tolva::Vec4>, ::tolva::policy::Pass, ::tolva::policy::Compare)
