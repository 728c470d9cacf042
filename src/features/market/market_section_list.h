#pragma once
// The market's sections as one list of section widgets, and the rectangle of one offer card in it, counted by
// position, for whatever points at a card (a guide's highlight).
#include "features/market/market_vars.h"
#include "framework/image_values.h"
#include "framework/widget_list.h"
#include "model/model_vars.h"
#include "variables/widget_lists.h"

namespace tolva {

/// One section widget per section of the market.
class WidgetsFromTransferMarketSectionList
    : public WidgetsFromList<TransferMarketSectionListPayload, TransferMarketSectionPayload> {};

/// One offer card of the market, counted by position: the card `_offersToSkip` (or the last one) of the offer list
/// in the section widget `_sectionsToSkip` of the section list; none without that section or without cards. It
/// is computed at each read, and its followers hear of it as the sections change.
class RectTransformFromTransferOffer : public SceneRectTransformViewBase {
 public:
  void Describe(Fields& f) override {
    f("_sections", _sections)("_parentObject", _parentObject)("_sectionsToSkip", _sectionsToSkip);
    f("_offersToSkip", _offersToSkip);
  }
  Val Compute() override;

  TransferMarketSectionListReference _sections;
  Handle<WidgetsFromTransferMarketSectionList> _parentObject;
  int32_t _sectionsToSkip = 0, _offersToSkip = 0;
};

}  // namespace tolva
