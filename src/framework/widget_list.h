#pragma once
// Widget lists: one row object per element of an array, made from a template and handed its element.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/library.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/core/task.h"
#include "engine/scene/object.h"
#include "framework/binding.h"
#include "framework/layout_event.h"
#include "framework/variables.h"

namespace tolva {

/// Where rows come from: a template by name (`_template`) or a copy of an object, usually an inactive child
/// (`_templateObject`).
struct RowSource {
  std::string name;
  Handle<Object> object;
  /// Builds one row under `parent` at `index` (-1: last), active.
  Object& Make(Object& parent, int index) const;
  bool Set() const { return object || !name.empty(); }
};

/// Rows of an array: existing rows are reused and refreshed at once, surplus rows are destroyed from the end,
/// new rows come one in the first frame and then `MaxLoadedItemsAtOnce` per frame. A newer build (or a clear)
/// supersedes a running one, which stops at its next step. Follows its screen's visibility. A `_caption` (a
/// section's title) is shown only while the list has rows to show.
template <class TItem, class TRowVar>
class WidgetsFrom : public Binding, public LayoutEvent {
 public:
  using Items = std::shared_ptr<std::vector<TItem>>;
  void Describe(Fields& f) override {
    f("_template", rows_.name)("_templateObject", rows_.object)("_caption", caption_);
  }
  void OnValueChanged() override {
    Items items = GetItems();
    if (!items) return ClearList();
    ShowCaption(!items->empty());
    build_ = AdjustWidgetCount(std::move(items), ++generation_);
  }
  size_t RowCount() const { return widgets_.size(); }
  Object* Row(size_t i) const { return i < widgets_.size() ? widgets_[i].object.get() : nullptr; }
  /// Where rows come from; content sets it through Describe.
  RowSource& rows() { return rows_; }
  /// The object shown only while there are rows; content sets it through Describe.
  Handle<Object>& caption() { return caption_; }

 protected:
  bool ReactToVisibility() const override { return true; }
  /// Rows become children of the list object, else siblings right after it.
  virtual bool InstantiateAsChildren() const { return false; }
  /// With children: each new row goes to the child position of its list index.
  virtual bool UsePresetInventoryLogic() const { return false; }
  virtual size_t MaxLoadedItemsAtOnce() const { return 5; }
  /// The current array, or null for none.
  virtual Items GetItems() = 0;
  /// Hands one element to one row; `index` counts from 1.
  virtual void SetWidget(TRowVar& widget, const TItem& item, int index) = 0;

  void ClearList() {
    ++generation_;  // a running build stops
    ShowCaption(false);
    RemoveWidgets(0);
    RaiseLayoutChange(true);
  }
  void RemoveWidgets(size_t target) {
    while (widgets_.size() > target) {
      Handle<Object> row = widgets_.back().object;
      widgets_.pop_back();
      if (Object* o = row.get()) o->Destroy();
    }
  }

 private:
  struct Variables {
    Handle<Object> object;
    Handle<TRowVar> item;
  };

  // A member coroutine: it dies with the list. It holds its own array.
  Task<void> AdjustWidgetCount(Items items, uint64_t generation) {
    try {
      listLength_ = items->size();
      RemoveWidgets(listLength_);
      for (size_t i = 0; i < widgets_.size(); ++i) {
        Hand(i, (*items)[i]);
        if (generation != generation_) co_return;
      }
      for (size_t i = 0; i < listLength_; ++i) {
        if (i < widgets_.size()) continue;
        AddRow();
        Hand(i, (*items)[i]);
        if (generation != generation_) co_return;
        if (i % MaxLoadedItemsAtOnce() == 0) {
          co_await wait::NextFrame{};
          if (generation != generation_) co_return;
        }
      }
      RaiseLayoutChange(true);
    } catch (const std::exception& e) {
      log::Exception(e, "building the rows of " + object().Path());
    }
  }
  void ShowCaption(bool show) {
    if (Object* c = caption_.get()) c->SetActive(show);
  }
  void Hand(size_t i, const TItem& item) {
    if (TRowVar* v = widgets_[i].item.get()) SetWidget(*v, item, static_cast<int>(i) + 1);
  }
  void AddRow() {
    bool children = InstantiateAsChildren();
    Object& parent = children || !object().Parent() ? object() : *object().Parent();
    int index = -1;
    if (children && UsePresetInventoryLogic()) index = static_cast<int>(widgets_.size());
    if (!children) index = object().SiblingIndex() + static_cast<int>(widgets_.size()) + 1;
    Object& row = rows_.Make(parent, index);
    TRowVar* var = row.Get<TRowVar>();
    widgets_.push_back({Handle<Object>(&row), Handle<TRowVar>(var)});
    if (!var) throw std::runtime_error("the row template carries no variable for its element");
  }

  RowSource rows_;
  Handle<Object> caption_;
  std::vector<Variables> widgets_;
  size_t listLength_ = 0;
  uint64_t generation_ = 0;
  Task<void> build_;
};

/// Cells of an array laid out in rows of `_maxItemsPerRow` (at least 1), built at once. A change of the per-row
/// count rebuilds the grid, so no cell outlives the row it sat in.
template <class TItem, class TRowVar>
class WidgetsGridFrom : public Binding, public LayoutEvent {
 public:
  using Items = std::shared_ptr<std::vector<TItem>>;
  void Describe(Fields& f) override {
    f("_template", cells_.name)("_templateObject", cells_.object)("_rowTemplate", rowSource_.name);
    f("_rowTemplateObject", rowSource_.object)("_maxItemsPerRow", maxItemsPerRow);
  }
  void OnValueChanged() override {
    auto perRow = maxItemsPerRow.Value();
    if (!perRow) return ClearList();
    Items items = GetItems();
    AdjustWidgetCount(items ? items->size() : 0, std::max(*perRow, 1));
    if (items)
      for (size_t i = 0; i < items->size(); ++i)
        if (TRowVar* v = cellList_[i].item.get()) SetWidget(*v, (*items)[i], static_cast<int>(i) + 1);
    RaiseLayoutChange(true);
  }
  size_t CellCount() const { return cellList_.size(); }
  size_t GridRowCount() const { return rows_.size(); }
  Object* GridRow(size_t i) const { return i < rows_.size() ? rows_[i].get() : nullptr; }

  NamedReference<ValuePayload<int32_t>> maxItemsPerRow;

 protected:
  virtual bool InstantiateAsChildren() const { return false; }
  virtual Items GetItems() = 0;
  virtual void SetWidget(TRowVar& widget, const TItem& item, int index) = 0;
  void ClearList() {
    Shrink(0, 0);
    RaiseLayoutChange(true);
  }

 private:
  struct Cell {
    Handle<Object> object;
    Handle<TRowVar> item;
  };
  void Shrink(size_t cells, size_t rows) {
    for (; cellList_.size() > cells; cellList_.pop_back())
      if (Object* o = cellList_.back().object.get()) o->Destroy();
    for (; rows_.size() > rows; rows_.pop_back())
      if (Object* o = rows_.back().get()) o->Destroy();
  }
  void AdjustWidgetCount(size_t target, int perRow) {
    if (perRow != lastPerRow_) Shrink(0, 0);  // cells would sit in rows that are about to go
    lastPerRow_ = perRow;
    size_t per = static_cast<size_t>(perRow);
    Shrink(target, (target + per - 1) / per);
    while (cellList_.size() < target) {
      Object& row = GenerateOrGetRow(cellList_.size() / per);
      Object& cell = cells_.Make(row, -1);
      cellList_.push_back({Handle<Object>(&cell), Handle<TRowVar>(cell.Get<TRowVar>())});
      if (!cellList_.back().item) throw std::runtime_error("the cell template carries no variable for its element");
    }
  }
  Object& GenerateOrGetRow(size_t row) {
    if (row < rows_.size()) return *rows_[row];
    bool children = InstantiateAsChildren();
    Object& parent = children || !object().Parent() ? object() : *object().Parent();
    int index = children ? -1 : object().SiblingIndex() + static_cast<int>(rows_.size()) + 1;
    Object& made = rowSource_.Make(parent, index);
    rows_.emplace_back(&made);
    return made;
  }

  RowSource cells_, rowSource_;
  std::vector<Cell> cellList_;
  std::vector<Handle<Object>> rows_;
  int lastPerRow_ = 0;
};

/// A list that shows the array of its `_list` reference, one element per row's scene variable.
template <class ListP, class ElementP>
class WidgetsFromList : public WidgetsFrom<typename ListP::Element, StoredVariable<ElementP, Component>> {
 public:
  using Base = WidgetsFrom<typename ListP::Element, StoredVariable<ElementP, Component>>;
  using Item = typename ListP::Element;
  void Describe(Fields& f) override {
    Base::Describe(f);
    f("_list", list);
  }
  NamedReference<ListP> list;

 protected:
  typename Base::Items GetItems() override { return list.Value(); }
  void SetWidget(StoredVariable<ElementP, Component>& row, const Item& item, int) override {
    row.Set(typename ElementP::Val(item));
  }
};

/// The same as a grid.
template <class ListP, class ElementP>
class WidgetsGridFromList : public WidgetsGridFrom<typename ListP::Element, StoredVariable<ElementP, Component>> {
 public:
  using Base = WidgetsGridFrom<typename ListP::Element, StoredVariable<ElementP, Component>>;
  void Describe(Fields& f) override {
    Base::Describe(f);
    f("_list", list);
  }
  NamedReference<ListP> list;

 protected:
  typename Base::Items GetItems() override { return list.Value(); }
  void SetWidget(StoredVariable<ElementP, Component>& row, const typename ListP::Element& item, int) override {
    row.Set(typename ElementP::Val(item));
  }
};

}  // namespace tolva
