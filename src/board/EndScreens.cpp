/*
 * Drives the screens that close a board. On awake each screen looks up its parts, adds those its
 * layout lacks, subscribes its back button and hides itself; a later show call fills it and makes
 * it visible. The two result screens share their row handling: an ordering function decides which
 * player goes in which row, resultText words the outcome, and fill writes it. Online results read
 * the player records, while local games take names and pictures from the board's seat views. The
 * back buttons all lead to the lobby, and those of the result screens also ask for an
 * interstitial.
 */
#include "board/EndScreens.h"

#include <algorithm>
#include <charconv>

#include "account/lang/LanguageController.h"
#include "board/BoardView.h"
#include "board/FairDiceView.h"
#include "board/ResultOrder.h"
#include "platform/anim/PopUpAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"

namespace LudoGame {

namespace ui = platform::ui;
using Ludo::model::Game;
using Ludo::model::Player;

namespace {

// Gives a reference in either case: a part the layout lacks is added as an empty, inactive child,
// so callers can store and use the pointer without a null check.
ui::Node& screenPart(ui::Node& root, std::string_view name) {
    if (auto* n = ui::findNode(root, name)) return *n;
    auto& n = root.addChild(std::string(name));
    n.setActive(false);
    return n;
}

// Like screenPart, but also makes sure the node carries a T, adding one to a node that was found
// without it.
template <class T>
T& screenPartWith(ui::Node& root, std::string_view name) {
    auto& n = screenPart(root, name);
    if (auto* c = n.getComponent<T>()) return *c;
    return n.addComponent<T>();
}

void toLobby(BoardView& board) {
    board.hooks().playSound(BoardSound::buttonClickMusic);
    // The result of the load is dropped on purpose; without a scene loader only the click is
    // heard.
    if (auto* scenes = board.context().scenes) (void)scenes->load("LobbyScene");
}

}  // namespace

std::string floatText(float value) {
    char buf[32];
    // Given no format or precision, to_chars writes the fewest digits that read back as the same
    // float, and it ignores the locale, so the decimal mark is a point everywhere.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc{}) return "0";
    return std::string(buf, end);
}

namespace {
std::string plus(float amount) {
    std::string text(1, '+');
    text.append(floatText(amount));
    return text;
}
}  // namespace

std::string resultText(int status, float winAmount, bool localPlayer, bool loserScreen) {
    // The local player is settled before the status is looked at: on the winner screen an amount
    // of 12.5 reads "+12.5" even if the record still says ACTIVE.
    if (localPlayer) return loserScreen ? lang::text(lang::Key::lose) : plus(winAmount);
    switch (static_cast<Player::Status>(status)) {
        case Player::Status::WINNER:
            return plus(winAmount);
        case Player::Status::ACTIVE:
            return lang::text(lang::Key::playing);
        case Player::Status::DISCONNECT:
            return lang::text(lang::Key::disconnect);
        case Player::Status::LEAVE:
            return lang::text(lang::Key::left);
        case Player::Status::LOSS:
            return lang::text(lang::Key::lose);
        default:
            // Both online show functions take an empty text as the sign to leave the row unfilled.
            return "";
    }
}

// Appends one entry to each list per row found, so the lists stay equally long and one index
// serves them all. It is meant to run once per screen, since a second call would append the same
// rows again.
void ResultRows::wire(ui::Node& root) {
    for (int i = 0; i < 4; ++i) {
        ui::Node* row = ui::findNode(root, "row" + std::to_string(i));
        // Rows must be numbered without gaps: if row2 is absent, row3 is not looked for.
        if (!row) break;
        noOfPlayersWinPanel.push_back(row);
        playersImage.push_back(&screenPartWith<ui::Image>(*row, "image"));
        playersName.push_back(&screenPartWith<ui::Label>(*row, "name"));
        playersChips.push_back(&screenPartWith<ui::Label>(*row, "chips"));
        placeImage.push_back(&screenPartWith<ui::Image>(*row, "place"));
        prizeImage.push_back(&screenPart(*row, "prize"));
        scoreText.push_back(&screenPartWith<ui::Label>(*row, "score"));
    }
    fairDiceNode = &screenPart(root, "fairDice");
}

void ResultRows::showFairDice(const BoardView& board) {
    // Drops the tap of an earlier show first; otherwise the handlers would pile up and one tap
    // would open the details several times.
    fairDiceTap_.clear();
    if (fairDiceNode)
        FairDiceView::bindLine(*fairDiceNode, fairDiceLine(board.fairDice()), fairDiceTap_);
}

// The row must be below the number of wired rows, as the lists are indexed unchecked.
void ResultRows::fill(std::size_t row, int place, const std::string& name, const std::string& chips,
                      std::optional<int> score) {
    playersName[row]->setText(name);
    playersChips[row]->setText(chips);
    placeImage[row]->node().setActive(place >= 1 && place <= 4);
    // The sprite is set only for places 1 to 4, so place 0 hides the medal without asking for a
    // picture named "Badge/place0".
    if (place >= 1 && place <= 4) placeImage[row]->setSprite("Badge/place" + std::to_string(place));
    // The mark is decided from the text itself: "+12.5" shows it, a status word without a leading
    // plus does not.
    prizeImage[row]->setActive(chips.starts_with('+'));
    scoreText[row]->node().setActive(score.has_value());
    if (score) scoreText[row]->setText("Score " + std::to_string(*score));
}

// --- winner screen ---

void CongratulationView::awake() {
    wire(node());
    particle1 = &screenPart(node(), "particle1");
    particle2 = &screenPart(node(), "particle2");
    back_ = screenPartWith<ui::Button>(node(), "backButton").onClick.subscribe([this] {
        backButtonClick();
    });
    node().setActive(false);
}

void CongratulationView::open() {
    platform::anim::openScreen(board_.context().tweens, node(), platform::anim::PopUpStart::Zero);
    board_.hooks().playSound(BoardSound::WinnerScreenMusic);
}

// Shows the online result. Here n is the number of rows to reveal, capped by the rows that the
// layout has.
void CongratulationView::show(int n) {
    open();
    showFairDice(board_);
    const auto& players = board_.gamePlayer.PLAYER;
    const auto order = board::onlineResultOrder(players);
    const bool turbo = board_.gameSubType() == static_cast<int>(Game::GameSubType::TURBO);
    for (int i = 0; i < n && i < static_cast<int>(noOfPlayersWinPanel.size()); ++i) {
        noOfPlayersWinPanel[i]->setActive(true);
        // With n = 4 and only 3 ordered players, the fourth row is visible but keeps the content
        // it had.
        if (i >= static_cast<int>(order.size())) continue;
        const board::ResultRow& row = order[static_cast<std::size_t>(i)];
        // The row carries an index into the player list, which is separate from the place shown on
        // the medal.
        const Player& p = players[row.player];
        const auto text = resultText(static_cast<int>(p.status), p.winAmount,
                                     board_.isLocalUser(p.userName), false);
        if (text.empty()) continue;
        // Only a turbo game passes a score; nullopt makes fill hide the score label.
        fill(i, row.place, p.name, text, turbo ? std::optional<int>(p.score) : std::nullopt);
        board_.showPicture(p.image, *playersImage[i]);
    }
    particle1->setActive(true);
    particle2->setActive(true);
}

// Shows the result of a local game, where each row says winner or loser instead of an amount. No
// score is passed, so the score labels are hidden.
void CongratulationView::showForLocalPlayer(int n) {
    open();
    const auto& players = board_.gamePlayer.PLAYER;
    const bool teamUp =
        board_.context().store.get(Constants::PKeys::SINGLE_ORTEAM_UP) == "TeamUpplayerToggle";
    std::vector<std::size_t> seats;
    if (n == 2 && !teamUp) {
        // Two players without teams use seats 0 and 2, not 0 and 1; every other case takes the
        // first n seats, so n = 3 gives 0, 1 and 2.
        seats = {0, 2};
    } else {
        for (int i = 0; i < n && i < 4; ++i) seats.push_back(static_cast<std::size_t>(i));
    }
    const auto order = board::offlineResultOrder(players, seats, teamUp);
    const std::size_t rows = std::min(noOfPlayersWinPanel.size(), seats.size());
    for (std::size_t r = 0; r < rows; ++r) {
        noOfPlayersWinPanel[r]->setActive(true);
        if (r >= order.size()) continue;
        const board::ResultRow& row = order[r];
        const PlayerView& seat = *board_.playerViews[row.player];
        // In a team game the place decides, so each player ranked first is a winner whatever their
        // own status says; otherwise the status decides.
        const bool won =
            teamUp ? row.place == 1 : players[row.player].status == Player::Status::WINNER;
        fill(r, row.place, seat.playerName->text(),
             lang::text(won ? lang::Key::winner : lang::Key::loser));
        playersImage[r]->setSprite(seat.PlayerImage->sprite());
    }
    particle1->setActive(true);
    particle2->setActive(true);
}

void CongratulationView::backButtonClick() {
    toLobby(board_);
    board_.hooks().showInterstitial();
}

// --- loser screen ---

void LoseView::awake() {
    wire(node());
    back_ = screenPartWith<ui::Button>(node(), "backButton").onClick.subscribe([this] {
        backButtonClick();
    });
    node().setActive(false);
}

void LoseView::show(int n) {
    platform::anim::openScreen(board_.context().tweens, node(), platform::anim::PopUpStart::Zero);
    showFairDice(board_);
    board_.hooks().playSound(BoardSound::lossScreenMusic);
    const auto& players = board_.gamePlayer.PLAYER;
    const auto order = board::onlineResultOrder(players);
    const bool turbo = board_.gameSubType() == static_cast<int>(Game::GameSubType::TURBO);
    for (int i = 0; i < n && i < static_cast<int>(noOfPlayersWinPanel.size()); ++i) {
        noOfPlayersWinPanel[i]->setActive(true);
        if (i >= static_cast<int>(order.size())) continue;
        const board::ResultRow& row = order[static_cast<std::size_t>(i)];
        const Player& p = players[row.player];
        // A single row means the screen shows just one player, whose result reads as left whatever
        // the status; it also gets place 0 below, hence no medal.
        const auto text = n == 1 ? lang::text(lang::Key::left)
                                 : resultText(static_cast<int>(p.status), p.winAmount,
                                              board_.isLocalUser(p.userName), true);
        if (text.empty()) continue;
        fill(i, n == 1 ? 0 : row.place, p.name, text,
             turbo ? std::optional<int>(p.score) : std::nullopt);
        board_.showPicture(p.image, *playersImage[i]);
    }
}

void LoseView::backButtonClick() {
    toLobby(board_);
    board_.hooks().showInterstitial();
}

// --- disconnect screen ---

void DisconnectView::awake() {
    message = &screenPartWith<ui::Label>(node(), "message");
    back_ = screenPartWith<ui::Button>(node(), "backButton").onClick.subscribe([this] {
        backButton();
    });
    node().setActive(false);
}

// Appears at once, without the pop-up animation of the other screens, and can be taken away again
// with hide.
void DisconnectView::show(std::string_view msg) {
    message->setText(std::string(msg));
    node().setActive(true);
}

void DisconnectView::hide() {
    node().setActive(false);
}

void DisconnectView::backButton() {
    toLobby(board_);
}

// --- no-opponent dialog ---

void RequirePlayerNotFoundView::awake() {
    message = &screenPartWith<ui::Label>(node(), "message");
    back_ = screenPartWith<ui::Button>(node(), "backButton").onClick.subscribe([this] {
        backButtonClick();
    });
    node().setActive(false);
}

void RequirePlayerNotFoundView::show(std::string_view msg) {
    // The text is set before the dialog opens, so the animation does not start on an old message.
    message->setText(std::string(msg));
    platform::anim::openScreen(board_.context().tweens, node(), platform::anim::PopUpStart::Zero);
}

void RequirePlayerNotFoundView::backButtonClick() {
    toLobby(board_);
}

}  // namespace LudoGame
