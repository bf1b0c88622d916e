#include "board/EndScreens.h"

#include <charconv>

#include "board/BoardView.h"
#include "board/FairDiceView.h"
#include "platform/anim/PopUpAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"

namespace LudoGame {

namespace ui = platform::ui;
using Ludo::model::Player;

namespace {

ui::Node& screenPart(ui::Node& root, std::string_view name) {
    if (auto* n = ui::findNode(root, name)) return *n;
    auto& n = root.addChild(std::string(name));
    n.setActive(false);
    return n;
}

template <class T>
T& screenPartWith(ui::Node& root, std::string_view name) {
    auto& n = screenPart(root, name);
    if (auto* c = n.getComponent<T>()) return *c;
    return n.addComponent<T>();
}

void toLobby(BoardView& board) {
    board.hooks().playSound(BoardSound::buttonClickMusic);
    if (auto* scenes = board.context().scenes) (void)scenes->load("LobbyScene");
}

bool isWebAddress(std::string_view image) {
    const auto at = image.find("://");
    if (at == std::string_view::npos) return false;
    const auto scheme = image.substr(0, at);
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (auto& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return out;
    };
    const auto s = lower(scheme);
    return s.ends_with("http") || s.ends_with("https");
}

}  // namespace

std::string floatText(float value) {
    char buf[32];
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
    if (localPlayer) return loserScreen ? "Lose" : plus(winAmount);
    switch (static_cast<Player::Status>(status)) {
        case Player::Status::WINNER:
            return plus(winAmount);
        case Player::Status::ACTIVE:
            return "Playing";
        case Player::Status::DISCONNECT:
            return "Disconnect";
        case Player::Status::LEAVE:
            return "Left";
        case Player::Status::LOSS:
            return "Lose";
        default:
            return "";
    }
}

void ResultRows::wire(ui::Node& root) {
    for (int i = 0; i < 4; ++i) {
        ui::Node* row = ui::findNode(root, "row" + std::to_string(i));
        if (!row) break;
        noOfPlayersWinPanel.push_back(row);
        playersImage.push_back(&screenPartWith<ui::Image>(*row, "image"));
        playersName.push_back(&screenPartWith<ui::Label>(*row, "name"));
        playersChips.push_back(&screenPartWith<ui::Label>(*row, "chips"));
    }
    fairDiceNode = &screenPart(root, "fairDice");
}

void ResultRows::showFairDice(const BoardView& board) {
    fairDiceTap_.clear();
    if (fairDiceNode)
        FairDiceView::bindLine(*fairDiceNode, fairDiceLine(board.fairDice()), fairDiceTap_);
}

void ResultRows::fill(std::size_t row, const std::string& name, const std::string& chips) {
    playersName[row]->setText(name);
    playersChips[row]->setText(chips);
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

void CongratulationView::show(int n) {
    open();
    showFairDice(board_);
    const auto& players = board_.gamePlayer.PLAYER;
    for (int i = 0; i < n && i < static_cast<int>(noOfPlayersWinPanel.size()); ++i) {
        noOfPlayersWinPanel[i]->setActive(true);
        if (i >= static_cast<int>(players.size())) continue;
        const Player& p = players[i];
        const auto text = resultText(static_cast<int>(p.status), p.winAmount,
                                     board_.isLocalUser(p.userName), false);
        if (text.empty()) continue;
        fill(i, p.name, text);
        if (auto* util = board_.context().gameUtil) {
            util->loadProfile(p.image, playersImage[i], {});  // web pictures too
        } else if (!isWebAddress(p.image)) {
            playersImage[i]->setSprite("Avtar/" + p.image);
        }
    }
    particle1->setActive(true);
    particle2->setActive(true);
}

void CongratulationView::showForLocalPlayer(int n) {
    open();
    const auto& players = board_.gamePlayer.PLAYER;
    auto avatar = [this](std::size_t seat) {
        auto* s = seat < 4 ? board_.playerViews[seat] : nullptr;
        return s && s->localPlayerImage ? s->localPlayerImage->sprite() : std::string();
    };
    auto finished = [&](std::size_t i) {
        return i < players.size() && players[i].status == Player::Status::WINNER;
    };
    auto setRow = [&](std::size_t row, const std::string& name, std::size_t seat,
                      const char* result) {
        if (row >= noOfPlayersWinPanel.size()) return;
        fill(row, name, result);
        playersImage[row]->setSprite(avatar(seat));
    };
    const std::size_t rows = noOfPlayersWinPanel.size();
    const bool teamUp =
        board_.context().store.get(Constants::PKeys::SINGLE_ORTEAM_UP) == "TeamUpplayerToggle";
    if (n == 2) {
        for (std::size_t r = 0; r < 2 && r < rows; ++r) noOfPlayersWinPanel[r]->setActive(true);
        for (std::size_t i : {std::size_t{0}, std::size_t{2}}) {
            if (i >= players.size()) continue;
            if (finished(i)) {
                setRow(0, std::to_string(players[i].winPos), i, "Winner");
            } else {
                setRow(1, "2", i, "Loser");
            }
        }
    } else if (teamUp) {
        for (int r = 0; r < n && r < static_cast<int>(rows); ++r)
            noOfPlayersWinPanel[r]->setActive(true);
        const bool firstPairWon = finished(0) && finished(2);
        const std::size_t winA = firstPairWon ? 0 : 1, winB = firstPairWon ? 2 : 3;
        const std::size_t loseA = firstPairWon ? 1 : 0, loseB = firstPairWon ? 3 : 2;
        auto label = [](std::size_t seat) { return "Player " + std::to_string(seat + 1); };
        setRow(0, label(winA), winA, "Winner");
        setRow(1, label(winB), winB, "Winner");
        setRow(2, label(loseA), loseA, "Loser");
        setRow(3, label(loseB), loseB, "Loser");
    } else {
        for (int i = 0; i < n && i < static_cast<int>(rows); ++i) {
            noOfPlayersWinPanel[i]->setActive(true);
            if (static_cast<std::size_t>(i) >= players.size()) continue;
            if (finished(i)) {
                setRow(i, std::to_string(players[i].winPos), i, "Winner");
            } else {
                setRow(i, std::to_string(n), i, "Loser");
            }
        }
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
    for (int i = 0; i < n && i < static_cast<int>(noOfPlayersWinPanel.size()); ++i) {
        noOfPlayersWinPanel[i]->setActive(true);
        if (i >= static_cast<int>(players.size())) continue;
        const Player& p = players[i];
        const auto text = n == 1 ? std::string("Left")
                                 : resultText(static_cast<int>(p.status), p.winAmount,
                                              board_.isLocalUser(p.userName), true);
        if (text.empty()) continue;
        fill(i, p.name, text);
        if (auto* util = board_.context().gameUtil) util->loadProfile(p.image, playersImage[i], {});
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

}  // namespace LudoGame
