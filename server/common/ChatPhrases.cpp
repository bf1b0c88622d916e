/*
 * Decides whether a chat message is one of the fixed phrase keys, by comparing the whole text with
 * a table.
 */
#include "server/common/ChatPhrases.h"

#include <algorithm>
#include <array>

namespace server {

namespace {

// The keys are matched byte for byte, odd spellings included, so changing one here refuses senders
// of the old key.
constexpr std::array<std::string_view, 16> kPhrases = {
    "hello",
    "hi",
    "all_the_best",
    "thank_you",
    "hahahaha",
    "what_happen",
    "today_is_my_day",
    "i_am_going_to_win",
    "no_i_will_win",
    "you_can_not_beat_me",
    "why_you_hit_me",
    "do_not_kill_my_token",
    "i_will_byte_your_token",
    "do_not_run_away",
    "not_always_time",
    "i_need_to_go_sorry",
};

}  // namespace

bool isPresetPhrase(std::string_view message) {
    return std::find(kPhrases.begin(), kPhrases.end(), message) != kPhrases.end();
}

}  // namespace server
