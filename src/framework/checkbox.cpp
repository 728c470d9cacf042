#include "framework/checkbox.h"

#include "engine/scene/object.h"
#include "engine/scene/registry.h"

namespace tolva {

TOLVA_COMPONENT(CheckboxWI);

void CheckboxWI::Setup() {
  if (Image* box = _checkboxImage.get()) box->SetSprite(kBoxSprite);
}

void CheckboxWI::SetIsChecked(bool isChecked) {
  isChecked_ = isChecked;
  if (Image* mark = _checkImage.get()) {
    mark->SetSprite(isChecked ? kCheckSprite : "");
    // Without a picture an image draws its plain colour: the mark is hidden instead.
    mark->object().SetActive(isChecked);
  }
}

void CheckboxWI::OnClick() {
  SetIsChecked(!isChecked_);
  if (auto cb = OnChange) cb();  // a copy: the callback may replace itself
}

}  // namespace tolva
