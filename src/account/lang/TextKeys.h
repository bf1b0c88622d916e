#pragma once
// The text keys the code names, each the key of one entry of every language
// table (assets/layouts/language.xml); layouts name theirs in the layout
// files. `Key::play` is looked up as "play": a member's name is its key
// text (less a trailing "_", which keeps `continue_` clear of the keyword),
// so keys that differ only by case (`ok`, `Okay`) are distinct. The
// first block is the game's original list, in its order; the app's own keys
// follow, grouped by screen. A test checks that every table holds every key.
// Main thread only.

#include <cstddef>
#include <string_view>

namespace lang {

// clang-format off
#define LUDO_TEXT_KEYS(X) \
    X(all_the_best) \
    X(already_hav_an_account) \
    X(app_name) \
    X(audio) \
    X(best_game_on_google_play) \
    X(cancel) \
    X(change_password) \
    X(chat) \
    X(claim_reward) \
    X(come_back_every_day) \
    X(continue_) \
    X(create) \
    X(create_an_account) \
    X(create_room) \
    X(daily_bonus) \
    X(day_1) \
    X(day_2) \
    X(day_3) \
    X(day_4) \
    X(day_5) \
    X(day_6) \
    X(day_7) \
    X(deposit) \
    X(do_not_have_an_account) \
    X(do_not_kill_my_token) \
    X(do_not_run_away) \
    X(email) \
    X(emoji) \
    X(enter_private_code) \
    X(enter_room_code) \
    X(entry) \
    X(entry_amount) \
    X(exit_game) \
    X(faceBook) \
    X(forget_your_password) \
    X(four_players) \
    X(game) \
    X(game_vs) \
    X(get) \
    X(get_it_now) \
    X(google) \
    X(hahahaha) \
    X(hello) \
    X(hi) \
    X(hi_buddy_Please_share) \
    X(i_am_always_ludo_tavoli_winner) \
    X(i_am_going_to_win) \
    X(i_need_to_go_sorry) \
    X(i_will_byte_your_token) \
    X(join) \
    X(join_room) \
    X(Language) \
    X(leave_room) \
    X(local_multiplayer) \
    X(login) \
    X(logout) \
    X(max_player) \
    X(min_player) \
    X(music) \
    X(name) \
    X(new_password) \
    X(next) \
    X(no) \
    X(no_i_will_win) \
    X(not_always_time) \
    X(nothing) \
    X(ok) \
    X(Okay) \
    X(old_password) \
    X(online_multiplayer) \
    X(Online_Multiplayer) \
    X(or_login_with) \
    X(password) \
    X(play) \
    X(play_past) \
    X(play_with_friend) \
    X(player_1) \
    X(player_2) \
    X(player_3) \
    X(player_4) \
    X(please_wait) \
    X(privacy_policy) \
    X(purchase_coin) \
    X(recover_your_password) \
    X(referral) \
    X(retype_password) \
    X(room_code) \
    X(searching) \
    X(select_game) \
    X(select_language) \
    X(select_players) \
    X(select_profile_picture) \
    X(select_your_color) \
    X(send) \
    X(setting) \
    X(signUp) \
    X(single) \
    X(start) \
    X(store) \
    X(support_email) \
    X(team_up) \
    X(thank_you) \
    X(three_players) \
    X(today_is_my_day) \
    X(total_chips) \
    X(two_players) \
    X(upto_win) \
    X(vibrate) \
    X(View) \
    X(vs_computer) \
    X(wallet) \
    X(watch_video) \
    X(what_happen) \
    X(why_you_hit_me) \
    X(win) \
    X(win_amount) \
    X(yes) \
    X(you_can_not_beat_me) \
    /* shared messages */ \
    X(connection_lost) \
    X(loading) \
    X(coming_soon) \
    X(link_not_understood) \
    X(page_not_opened) \
    X(no_pictures_found) \
    X(server_answered) \
    X(server_unreachable) \
    X(server_untrusted) \
    X(server_no_answer) \
    X(allow_notifications) \
    X(notifications) \
    /* lobby */ \
    X(guest) \
    X(game_very_old) \
    X(new_update_available) \
    X(session_ended) \
    X(under_maintenance) \
    X(log_out_question) \
    X(log_out_in_match) \
    X(online_classic) \
    X(online_turbo) \
    X(bite_note) \
    X(online_game) \
    X(classic) \
    X(turbo) \
    /* account */ \
    X(day_n) \
    X(profile_updating) \
    X(profile_uploading) \
    X(passwords_do_not_match) \
    /* board */ \
    X(wait_for_players) \
    X(wait_for_players_seconds) \
    X(do_not_close_game) \
    X(initialising_game) \
    X(computer) \
    X(player_n) \
    X(disconnected_reconnect) \
    X(session_expired) \
    X(game_not_exist) \
    X(winner) \
    X(loser) \
    X(lose) \
    X(playing) \
    X(disconnect) \
    X(left) \
    X(your_turn) \
    X(tap_a_pin) \
    X(team_n) \
    X(fair_dice_verified) \
    X(fair_dice_not_verified) \
    X(fair_dice_no_seed) \
    X(fair_dice_no_reveal) \
    /* replays */ \
    X(pause) \
    X(again) \
    X(replay_cannot_open) \
    /* the account */ \
    X(bad_email) \
    X(bad_mobile) \
    X(bad_email_otp) \
    X(bad_mobile_otp) \
    X(email_resend_wait) \
    X(sms_resend_wait) \
    X(delete_account_title) \
    X(delete_account_question) \
    X(already_deleted) \
    X(server_cannot_be_reached) \
    X(picture_not_usable) \
    X(facebook_login_failed) \
    X(social_sign_in_unavailable) \
    /* sharing */ \
    X(invite_text) \
    X(invite_code) \
    X(share_via) \
    /* rewarded ads */ \
    X(watch_video_receive) \
    X(video_starting_in) \
    X(reward_not_confirmed) \
    /* the wallet */ \
    X(add_cash_balance) \
    X(withdraw_winnings)
// clang-format on

enum class Key {
#define LUDO_TEXT_KEY_MEMBER(name) name,
    LUDO_TEXT_KEYS(LUDO_TEXT_KEY_MEMBER)
#undef LUDO_TEXT_KEY_MEMBER
};

constexpr std::string_view memberKey(std::string_view member) {
    return member.ends_with('_') ? member.substr(0, member.size() - 1) : member;
}

inline constexpr std::string_view kKeyNames[] = {
#define LUDO_TEXT_KEY_NAME(name) memberKey(#name),
    LUDO_TEXT_KEYS(LUDO_TEXT_KEY_NAME)
#undef LUDO_TEXT_KEY_NAME
};

constexpr std::string_view keyName(Key key) {
    return kKeyNames[static_cast<std::size_t>(key)];
}

}  // namespace lang
