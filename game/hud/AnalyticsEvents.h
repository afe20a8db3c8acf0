#pragma once
#include <string>

namespace parapet {

/// What the game tells the analytics services. n is the level being played (Loader::currLevel)
/// at the moment of sending; the level tag is "Level_" + n.
namespace Analytics {
/// "Level_" + the current level.
std::string LevelTag();
/// A design event `name` to the progression service, then a parameterless event `name` to the
/// event service.
void SendPaired(const std::string& name);
/// The social SDK's level-achieved event with content id `content`, the level tag as its
/// description and success "1".
void SendSocialLevel(const std::string& content);

enum class LevelResult { Start, Complete, Fail };
/// The level progression row: event service, progression service, social SDK, in that order.
/// The event service's level-start event goes out only once that service is ready.
void SendLevelProgression(LevelResult result);

/// A design event to the progression service alone.
void SendDesign(const std::string& name);
/// An event to the event service alone.
void SendEvent(const std::string& name);
}  // namespace Analytics

}  // namespace parapet
