/*
 * Holds the fixed table of preset phrases and turns a received key into its text by a linear
 * search.
 */
#include "board/ChatPhrases.h"

#include <array>

namespace LudoGame::chat {

namespace {

// The keys must stay equal to the button names in the chat panel's layout, which looks its buttons
// up by them.
constexpr std::array<Phrase, 16> kPhrases{{
    {"hello", "Hello!"},
    {"hi", "Hi"},
    {"all_the_best", "All the best!"},
    {"thank_you", "Thank you"},
    {"hahahaha", "Hahahaha"},
    {"what_happen", "What happened?"},
    {"today_is_my_day", "Today is my day"},
    {"i_am_going_to_win", "I am going to win"},
    {"no_i_will_win", "No, I will win!"},
    {"you_can_not_beat_me", "You can't beat me"},
    {"why_you_hit_me", "Why did you hit me?"},
    {"do_not_kill_my_token", "Don't cut my pin!"},
    {"i_will_byte_your_token", "I will cut your pin"},
    {"do_not_run_away", "Don't run away"},
    {"not_always_time", "Not every time"},
    {"i_need_to_go_sorry", "Sorry, I have to go"},
}};

}  // namespace

std::span<const Phrase> presetPhrases() {
    return kPhrases;
}

std::string shownText(std::string_view message) {
    for (const Phrase& p : kPhrases) {
        // The match is exact and case-sensitive: "hi" becomes "Hi", while "HI" comes back
        // unchanged.
        if (p.key == message) return std::string(p.text);
    }
    return std::string(message);
}

}  // namespace LudoGame::chat
