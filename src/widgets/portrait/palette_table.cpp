/*
 * Turns a colour name into its palette row and id, trying the cheapest way first: the few names
 * found last, then the hash index, then a scan of the names. The names can be set again at any
 * time, so a remembered place counts only while the name still stands there. A returned entry
 * keeps its content only until a later lookup empties the rows.
 */
#include "widgets/portrait/palette_table.h"

#include "engine/core/same_text.h"
#include "engine/gfx/palette.h"
#include "engine/scene/registry.h"
#include "widgets/portrait/names.h"

namespace tolva {

namespace {
uint64_t hashed = 0;
}  // namespace

uint64_t PaletteTable::HashedCount() { return hashed; }

size_t PaletteTable::Index(std::string_view name) const {
  ++hashed;
  if (auto it = index_.find(name); it != index_.end() && it->second < names.size() && names[it->second] == name)
    return it->second;
  size_t i = 0;
  while (i < names.size() && names[i] != name) ++i;
  if (i == names.size()) return i;
  // A name held where the index does not say: the names were set again since it was made. It is made again, and
  // the rows with it.
  index_.clear();
  // Of a name held twice the first place is kept, as the scan above finds it.
  for (size_t k = 0; k < names.size(); ++k) index_.try_emplace(names[k], k);
  rows_.clear();
  return i;
}

const PaletteTable::Entry& PaletteTable::Find(std::string_view name) const {
  static const Entry kNone;
  if (name.empty() || name == "NONE") return kNone;
  size_t i = names.size();
  for (const auto& [recent, at] : recent_)
    if (SameName(recent, name) && at < names.size() && SameName(names[at], name)) {
      i = at;
      break;
    }
  if (i == names.size()) {
    i = Index(name);
    if (i == names.size()) return kNone;
    // Only a name that was found takes a slot, so unknown names push none out.
    auto& slot = recent_[recentNext_++ % recent_.size()];
    slot.first.assign(name);
    slot.second = i;
  }
  // Checked after the index, which may just have emptied the rows: 0 rows against 12 names makes
  // 12 blank ones here.
  if (rows_.size() != names.size() || !SameText(std::string_view(rowsPrefix_), std::string_view(prefix))) {
    rows_.assign(names.size(), Entry());
    rowsPrefix_ = prefix;
  }
  Entry& e = rows_[i];
  if (e.row.empty()) {
    e.row = prefix + names[i];
    e.id = PaletteIdOf(e.row);
  }
  return e;
}

TOLVA_ASSET(PaletteTable);

}  // namespace tolva
