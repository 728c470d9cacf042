// The values of a rating request message that its modal reads: the header and the text, styled and resolved again
// when the language changes, and whether the modal offers the never answer.
#include "features/inbox/message_values.h"

namespace tolva {

TOLVA_MESSAGE_TEXT_VIEW(HeaderFromRatingMessageData, SceneStringViewBase,
                        TextOf(r, &RatingMessageData::headerText, true));
TOLVA_MESSAGE_TEXT_VIEW(DescriptionFromRatingMessageData, SceneStringViewBase,
                        TextOf(r, &RatingMessageData::bodyText, true));
TOLVA_VIEW(IsSkippableFromRatingMessageData, SceneBoolViewBase, MessageDataReference, "_message",
           NumberOf(r, &RatingMessageData::showNeverButton));

}  // namespace tolva
