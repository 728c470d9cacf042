#pragma once
// What the intro screens, the play list and the end screen share: the player slots, lookups in the match output,
// and null-safe writes into the labels and images a template may leave out.
#include <array>
#include <optional>
#include <string>

#include "engine/ui/label.h"
#include "proto/match.h"
#include "widgets/images/image_widgets.h"

namespace tolva::intro {

namespace pm = proto::matchcalc;
using PickAndBans = google::protobuf::RepeatedPtrField<pm::PickAndBanResult>;

/// The five roles in lineup order.
inline constexpr std::array<proto::Role, 5> kRoles = {proto::ROLE_TOP, proto::ROLE_JNG, proto::ROLE_MID,
                                                      proto::ROLE_BOT, proto::ROLE_SUP};

/// The first pick-and-ban entry of the entity, or null.
const pm::PickAndBanResult* FirstPickAndBan(const PickAndBans& list, pm::EntityId entity);
/// A champion's number in decimal, as the picture addresses write it.
std::string ChampionNumber(proto::ChampionId id);

/// Writes a text when the label is there.
void SetText(const Handle<Label>& label, std::string text);
/// Sets an image by address (empty clears it) when the widget is there.
void SetImage(const Handle<ImageFromAddressableWI>& image, const std::string& address, bool greyedOut = false,
              std::optional<Color> color = std::nullopt, ImageType type = ImageType::Simple);

/// Half to even and half away from zero, both used by the intro texts.
int RoundHalfToEven(double value);
int RoundHalfAwayFromZero(double value);

}  // namespace tolva::intro
