/*
 * Binds payload names to the model structs behind them through row macros, so that registration
 * code can refer to each payload by name. Plain rows cover single values, list rows cover
 * sequences and enum rows cover enumerations.
 */
#pragma once
// The typed variable family of the items: gear, merging, the showcase, vanity items, emblems and achievements: one row
// a payload.
#include "model/branding.h"
#include "model/items.h"
#include "model/model_rows.h"
#include "model/progress.h"

// A type needs a separate row for each shape it is used in: Gear has a plain and a list row,
// MergeData only a plain one, and Achievement and AchievementProgress only list rows. Adding a
// plain row does not add the list.
TOLVA_MODEL_ROW(Gear, ::tolva::model::Gear)
TOLVA_MODEL_ROW(GearEffect, ::tolva::model::GearEffect)
TOLVA_MODEL_ROW(MergeData, ::tolva::model::MergeData)
TOLVA_MODEL_ROW(MergeableItem, ::tolva::model::MergeableItem)
TOLVA_MODEL_ROW(MergingThreshold, ::tolva::model::MergingThreshold)
TOLVA_MODEL_ROW(ProgressMergeData, ::tolva::model::ProgressMergeData)
TOLVA_MODEL_ROW(ShowcaseItem, ::tolva::model::ShowcaseItem)
TOLVA_MODEL_ROW(Showcase, ::tolva::model::Showcase)
TOLVA_MODEL_ROW(EmblemInventory, ::tolva::model::EmblemInventory)
TOLVA_MODEL_ROW(SelectedEmblemInventoryItem, ::tolva::model::SelectedEmblemInventoryItem)
TOLVA_MODEL_ROW(VanityItem, ::tolva::model::VanityItem)
TOLVA_MODEL_LIST_ROW(GearEffect, ::tolva::model::GearEffect)
TOLVA_MODEL_LIST_ROW(Gear, ::tolva::model::Gear)
TOLVA_MODEL_LIST_ROW(MergeableItem, ::tolva::model::MergeableItem)
TOLVA_MODEL_LIST_ROW(MergingThreshold, ::tolva::model::MergingThreshold)
TOLVA_MODEL_LIST_ROW(ShowcaseItem, ::tolva::model::ShowcaseItem)
TOLVA_MODEL_LIST_ROW(VanityItem, ::tolva::model::VanityItem)
TOLVA_MODEL_LIST_ROW(Achievement, ::tolva::model::Achievement)
TOLVA_MODEL_LIST_ROW(AchievementProgress, ::tolva::model::AchievementProgress)
TOLVA_MODEL_ENUM_ROW(GearSlot, ::tolva::model::GearSlot)
TOLVA_MODEL_ENUM_ROW(ShowcaseSlotId, ::tolva::model::ShowcaseSlotId)
TOLVA_MODEL_ENUM_ROW(ShowcaseSlotType, ::tolva::model::ShowcaseSlotType)
