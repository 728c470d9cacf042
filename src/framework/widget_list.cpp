/*
 * Makes one row object from a list's or grid's row source and registers the four concrete
 * components: integer and string arrays, each as a list or a grid.
 */
#include "framework/widget_list.h"

#include "framework/basic_payloads.h"

namespace tolva {

Object& RowSource::Make(Object& parent, int index) const {
  // A live template object wins over the name; a handle that yields no object falls back to
  // instantiating by name.
  if (Object* o = object.get()) {
    Object& row = ContentLibrary::Clone(*o, parent, index);
    row.SetActive(true);  // the template object is usually kept inactive
    return row;
  }
  if (name.empty()) throw std::runtime_error("a widget list without a row template");
  return ContentLibrary::Current().Instantiate(name, parent, index);
}

using WidgetsFromIntList = WidgetsFromList<IntListPayload, IntPayload>;
using WidgetsFromStringList = WidgetsFromList<StringListPayload, StringPayload>;
using WidgetsGridFromIntList = WidgetsGridFromList<IntListPayload, IntPayload>;
using WidgetsGridFromStringList = WidgetsGridFromList<StringListPayload, StringPayload>;
TOLVA_COMPONENT(WidgetsFromIntList);
TOLVA_COMPONENT(WidgetsFromStringList);
TOLVA_COMPONENT(WidgetsGridFromIntList);
TOLVA_COMPONENT(WidgetsGridFromStringList);

}  // namespace tolva
