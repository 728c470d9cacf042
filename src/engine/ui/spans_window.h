#pragma once
#include "engine/scene/component.h"

namespace tolva {

/// Marks an object that stands for the whole window, as a modal's backdrop does: where the window is wider than the
/// column and the object lies across the whole column, its graphics go on across the sides beside it.
class SpansWindow : public Component {};

}  // namespace tolva
