/*
 * Registers the two video events as assets and their listeners as components.
 */
#include "services/ads/video_events.h"

namespace tolva {

TOLVA_ASSET(VideoWatchCompletedEvent);
TOLVA_COMPONENT(VideoWatchCompletedEventListener);
TOLVA_ASSET(VideoWatchEvent);
TOLVA_COMPONENT(VideoWatchEventListener);

}  // namespace tolva
