/*
 * Gives each shared payload its variable family by one macro row; the macros of model/model_rows.h
 * choose the payload wrapper and the change policies. A plain row passes on just a name and a
 * type, a named row also gives the field names its trigger and binding use, and a list row appends
 * List to its name, so the list row for Offer yields OfferList beside Offer. The rows stand
 * outside any namespace, hence the fully qualified types. A new row needs a type declared by the
 * included headers and a name no other row uses.
 */
#pragma once
// The typed variable family of the records that several features and the layers below them share: one row a
// payload. A feature's own records have their rows beside the feature (its `..._vars.h`). Records and
// arrays of records pass every change on; enumerations compare and cache in scene derived values.
#include "model/account.h"
#include "model/competition.h"
#include "model/house.h"
#include "model/inbox.h"
#include "model/match.h"
#include "model/model_rows.h"

// In the named rows the three strings are the trigger's field, the binding's source and its
// target, and their spelling varies from row to row: "_StatModMap" and "_Reward" have capitals
// where "_offer" and "_team" do not. They are plain text, so renaming a type leaves them as they
// are. The last argument is true for Offer and Team, and false for Player, StatModMap, Reward and
// MessageIcon, whose bindings look for the target on their own object. BrandingType is the one
// payload type given as const.
TOLVA_MODEL_ROW(AspectClickedData, ::tolva::model::AspectClickedData)
TOLVA_MODEL_ROW(BanSetup, ::tolva::model::BanSetup)
TOLVA_MODEL_ROW(Branding, ::tolva::model::Branding)
TOLVA_MODEL_ROW(ChampionConfig, ::tolva::model::ChampionConfig)
TOLVA_MODEL_ROW(GameConfigData, ::tolva::model::GameConfigData)
TOLVA_MODEL_ROW(LoginAddResult, ::tolva::model::LoginAddResult)
TOLVA_MODEL_ROW(LoginCredentials, ::tolva::model::LoginCredentials)
TOLVA_MODEL_NAMED_ROW(Offer, ::tolva::model::Offer, "_offer", "_sourceOffer", "_targetOffer", true)
TOLVA_MODEL_NAMED_ROW(Player, ::tolva::model::Player, "_player", "_input", "_output", false)
TOLVA_MODEL_ROW(PlayerProficiency, ::tolva::model::PlayerProficiency)
TOLVA_MODEL_ROW(PlayerWithTeam, ::tolva::model::PlayerWithTeam)
TOLVA_MODEL_ROW(Price, ::tolva::model::Price)
TOLVA_MODEL_ROW(PriceNeed, ::tolva::model::PriceNeed)
TOLVA_MODEL_ROW(TacticSetup, ::tolva::model::TacticSetup)
TOLVA_MODEL_ROW(StatMod, ::tolva::model::StatMod)
TOLVA_MODEL_NAMED_ROW(StatModMap, ::tolva::model::StatModMap, "_StatModMap", "_source", "_variable", false)
TOLVA_MODEL_ROW(ProfilePictureSetup, ::tolva::model::ProfilePictureSetup)
// Its references hold no constant: modes None 0, GlobalVariable 1, SceneVariable 2.
TOLVA_PAYLOAD_ALIASES(MatchMetadata, ::tolva::SourceOnlyRecordPayload<::tolva::model::MatchMetadata>,
                      ::tolva::policy::Pass, ::tolva::policy::Pass)
TOLVA_MODEL_ROW(EffectResult, ::tolva::model::EffectResult)
TOLVA_MODEL_ROW(Effect, ::tolva::model::Effect)
TOLVA_MODEL_ROW(PurchaseNeed, ::tolva::model::PurchaseNeed)
TOLVA_MODEL_NAMED_ROW(Reward, ::tolva::model::Reward, "_Reward", "_reward", "_output", false)
TOLVA_MODEL_ROW(InfoboxConfig, ::tolva::model::InfoboxConfig)
TOLVA_MODEL_NAMED_ROW(MessageIcon, ::tolva::model::MessageIcon, "_MessageIcon", "_input", "_output", false)
TOLVA_MODEL_ROW(MessagePurchaseNeed, ::tolva::model::MessagePurchaseNeed)
TOLVA_MODEL_ROW(TacticConfig, ::tolva::model::TacticConfig)
TOLVA_MODEL_ROW(SpriteDefinition, ::tolva::model::SpriteDefinition)
TOLVA_MODEL_ROW(Session, ::tolva::model::Session)
TOLVA_MODEL_NAMED_ROW(Team, ::tolva::model::Team, "_team", "_sourceTeam", "_targetTeam", true)
TOLVA_MODEL_ROW(TeamPreview, ::tolva::model::TeamPreview)
TOLVA_MODEL_ROW(User, ::tolva::model::User)
TOLVA_MODEL_ROW(BrandingType, const ::tolva::model::BrandingType)
TOLVA_MODEL_LIST_ROW(ChampionConfig, ::tolva::model::ChampionConfig)
TOLVA_MODEL_LIST_ROW(Offer, ::tolva::model::Offer)
TOLVA_MODEL_LIST_ROW(Player, ::tolva::model::Player)
TOLVA_MODEL_LIST_ROW(PlayerProficiency, ::tolva::model::PlayerProficiency)
TOLVA_MODEL_LIST_ROW(PlayerWithTeam, ::tolva::model::PlayerWithTeam)
TOLVA_MODEL_LIST_ROW(StatMod, ::tolva::model::StatMod)
TOLVA_MODEL_LIST_ROW(Team, ::tolva::model::Team)
TOLVA_MODEL_LIST_ROW(TeamPreview, ::tolva::model::TeamPreview)
TOLVA_MODEL_LIST_ROW(EffectResult, ::tolva::model::EffectResult)
TOLVA_MODEL_LIST_ROW(Reward, ::tolva::model::Reward)
TOLVA_MODEL_LIST_ROW(TacticConfig, ::tolva::model::TacticConfig)
TOLVA_MODEL_ENUM_ROW(PlayerAttributeType, ::tolva::model::PlayerAttributeType)
TOLVA_MODEL_ENUM_ROW(BrandingTypeId, ::tolva::model::BrandingTypeId)
