/*
 * Drives the dialogs the way a player would: open one, click a button found by name, step time
 * with advance or frames, then read node activity, label texts, popUp scale, recorded sounds and
 * the strings pushed by callbacks. Dialogs are mostly reached through static instance pointers,
 * which are set while a ShellWorld lives and null after it, so a world has to be made first.
 * Stepping time by hand lets a test look at a dialog halfway through an animation.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "account/ConfirmView.h"
#include "account/InformationView.h"
#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "account/NotificationView.h"
#include "account/PictureListView.h"
#include "account/RateUsPopup.h"
#include "account/ShellWorld.h"
#include "platform/ui/Find.h"
#include "platform/ui/LayoutLoader.h"

namespace LudoGame {
namespace {

using test::ShellWorld;

// A null pointer counts as not shown, so EXPECT_FALSE(shown(p)) also passes for a dialog that was
// never made. Where that matters, the pointer is checked first.
bool shown(const platform::ui::Component* view) {
    return view && view->node().activeInHierarchy();
}

TEST(Dialogs, ShellMakesEveryDialogHiddenAndKeptAcrossScenes) {
    ShellWorld w;
    ASSERT_NE(MessageView::instance, nullptr);
    ASSERT_NE(ConfirmView::instance, nullptr);
    ASSERT_NE(NotificationView::instance, nullptr);
    ASSERT_NE(LoaderView::instance, nullptr);
    EXPECT_FALSE(shown(MessageView::instance));
    EXPECT_FALSE(shown(ConfirmView::instance));
    EXPECT_FALSE(shown(LoaderView::instance));

    w.scenes.registerScene("A", [](platform::ui::Node&) { return platform::success(); });
    w.scenes.registerScene("B", [](platform::ui::Node&) { return platform::success(); });
    ASSERT_TRUE(w.scenes.load("A").ok());
    w.frames(2);
    ConfirmView* confirm = ConfirmView::instance;
    ASSERT_TRUE(w.scenes.load("B").ok());
    w.frames(2);
    // Comparing with the pointer saved in scene A tells a dialog that survived from one built anew
    // for scene B; a null check would accept both.
    EXPECT_EQ(ConfirmView::instance, confirm);
    EXPECT_NE(MessageView::instance, nullptr);
}

TEST(Dialogs, MessageOpensWithSoundAndAnimationAndClosesWithAClick) {
    ShellWorld w;
    MessageView& view = *MessageView::instance;
    view.show("Connection lost \n Please check your Connection");
    EXPECT_TRUE(shown(&view));
    EXPECT_EQ(view.message->text(), "Connection lost \n Please check your Connection");
    // Read before any time has passed: show() starts popUp at 0.8 of its size, and it has grown to
    // 1.0 by 0.3 s.
    EXPECT_FLOAT_EQ(view.popUp->scale().x, 0.8f);
    w.advance(0.3);
    EXPECT_FLOAT_EQ(view.popUp->scale().x, 1.0f);
    // take() also empties the record, so each comparison covers only the sounds made since the one
    // before.
    EXPECT_EQ(w.audio.take(), std::vector<std::string>{"play popUp"});

    platform::ui::find<platform::ui::Button>(view.node(), "okButton")->click();
    w.frames(1);
    EXPECT_TRUE(shown(&view));  // still closing
    w.advance(0.2);
    EXPECT_FALSE(shown(&view));
    EXPECT_EQ(w.audio.take(), std::vector<std::string>{"play buttonClick"});

    // hide() comes while the opening animation is still at its start, and the dialog has to end up
    // closed all the same. No button is pressed here, yet the click sound is expected, so it
    // belongs to hide() itself.
    view.show("again");
    view.hide();
    w.advance(0.2);
    EXPECT_FALSE(shown(&view));
    EXPECT_EQ(w.audio.take(), (std::vector<std::string>{"play popUp", "play buttonClick"}));
}

TEST(Dialogs, RateUsRunsTheCallbackOfItsButtonAndCloseMeansNo) {
    ShellWorld w;
    ASSERT_NE(RateUsPopup::instance, nullptr);
    RateUsPopup& view = *RateUsPopup::instance;
    EXPECT_FALSE(shown(&view));
    std::vector<std::string> calls;
    auto show = [&] {
        view.show([&] { calls.emplace_back("rate"); }, [&] { calls.emplace_back("later"); },
                  [&] { calls.emplace_back("no"); });
    };
    show();
    EXPECT_TRUE(shown(&view));
    EXPECT_FLOAT_EQ(view.popUp->scale().x, 0.8f);
    w.advance(0.4);
    EXPECT_FLOAT_EQ(view.popUp->scale().x, 1.0f);
    for (const char* button : {"rateButton", "laterButton", "noButton"}) {
        platform::ui::find<platform::ui::Button>(view.node(), button)->click();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"rate", "later", "no"}));
    EXPECT_TRUE(shown(&view)) << "the callbacks decide whether it closes";

    calls.clear();
    // closeButton has no callback of its own: it runs the third one given to show() and also hides
    // the popup, whereas noButton runs the same callback and leaves it open.
    platform::ui::find<platform::ui::Button>(view.node(), "closeButton")->click();
    w.advance(0.3);
    EXPECT_FALSE(shown(&view));
    EXPECT_EQ(calls, std::vector<std::string>{"no"});
}

TEST(Dialogs, ThePictureListOffersThePicturesOfItsFoldersAndAnswersOnce) {
    ShellWorld w;
    ASSERT_NE(PictureListView::instance, nullptr);
    PictureListView& view = *PictureListView::instance;
    // The folder has a fixed name, so files left by a run that stopped early are removed first;
    // otherwise they could add rows and break the count below.
    const auto folder = std::filesystem::temp_directory_path() / "ludo-picture-list-test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Two names carry picture extensions, one of them in capitals, so the match has to ignore
    // case. The files hold a single letter and no image data, so a row has to appear without the
    // picture being decoded.
    for (const char* name : {"cat.png", "DOG.JPG", "notes.txt"})
        std::ofstream(folder / name) << "x";
    std::vector<std::string> answers;
    auto record = [&](platform::device::ChooserAnswer a) {
        answers.push_back(a.file            ? a.file->filename().string()
                          : a.error.empty() ? "cancelled"
                                            : a.error);
    };

    view.show({folder, folder / "missing"}, record);
    w.advance(0.5);
    platform::ui::Node* list = view.node().childNamed("popUp")->childNamed("list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 2u) << "the text file is no picture";
    auto* first = platform::ui::find<platform::ui::Button>(*list->child(0), "row");
    ASSERT_NE(first, nullptr);
    // The caption is read before the click and later compared with the answer, so the test holds
    // whichever of the two files comes first. It also requires the caption to be the file's name.
    const std::string caption =
        platform::ui::find<platform::ui::Label>(*list->child(0), "caption")->text();
    first->click();
    first->click();  // answered already: nothing more
    w.advance(0.3);
    EXPECT_EQ(answers, std::vector<std::string>{caption});
    EXPECT_FALSE(shown(&view));

    // With only a missing folder there is nothing to list, and the popup says so in messageText.
    // Closing it then answers with neither file nor error. The earlier answer was a caption, so
    // back() can be "cancelled" only if this second show() was answered too.
    view.show({folder / "missing"}, record);
    w.advance(0.5);
    EXPECT_NE(view.node()
                  .childNamed("popUp")
                  ->childNamed("messageText")
                  ->getComponent<platform::ui::Label>()
                  ->text()
                  .find("No pictures found"),
              std::string::npos);
    platform::ui::find<platform::ui::Button>(view.node(), "closeButton")->click();
    w.advance(0.3);
    EXPECT_EQ(answers.back(), "cancelled");
    EXPECT_FALSE(shown(&view));
    std::filesystem::remove_all(folder);
}

TEST(Dialogs, MessageShownWhileClosingStaysOpen) {
    ShellWorld w;
    MessageView& view = *MessageView::instance;
    view.show("first");
    w.advance(0.3);
    view.hide();
    w.advance(0.05);
    // This show() lands 0.05 s into a closing animation that is over by 0.2 s. The 0.5 s wait goes
    // well past that, so an end-of-closing step left running would have switched the dialog off
    // before the checks.
    view.show("second");
    w.advance(0.5);
    EXPECT_TRUE(shown(&view));
    EXPECT_TRUE(view.popUp->activeSelf());
    EXPECT_FLOAT_EQ(view.popUp->scale().x, 1.0f);
}

TEST(Dialogs, ConfirmButtonsRunTheCallbacksWhichDecideAboutHiding) {
    ShellWorld w;
    std::vector<std::string> calls;
    ConfirmView& view = ConfirmView::instance->show(
        "Do you want to logout?", "Logout", [&] { calls.push_back("positive"); },
        [&] { calls.push_back("negative"); });
    EXPECT_EQ(view.titleText->text(), "Logout");
    EXPECT_EQ(view.messageText->text(), "Do you want to logout?");
    EXPECT_TRUE(view.PositiveButton->node().activeSelf());
    EXPECT_TRUE(view.NagativeButton->node().activeSelf());
    w.advance(0.3);

    view.PositiveButton->click();
    w.frames(1);
    view.NagativeButton->click();
    w.frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"positive", "negative"}));
    EXPECT_TRUE(shown(&view));  // the callbacks did not hide it

    view.closeButton->click();
    w.frames(1);
    EXPECT_FALSE(shown(&view));
    EXPECT_EQ(calls.back(), "negative");
    EXPECT_EQ(w.audio.take(), (std::vector<std::string>{"play buttonClick", "play buttonClick",
                                                        "play buttonClick"}));
}

TEST(Dialogs, ConfirmButtonsCanBeHiddenAndShowResetsThem) {
    ShellWorld w;
    ConfirmView& view = ConfirmView::instance->show("m", "t", {}, {});
    view.negativeEnable(false);
    EXPECT_FALSE(view.NagativeButton->node().activeSelf());
    view.positiveEnable(false);
    EXPECT_FALSE(view.PositiveButton->node().activeSelf());
    view.hide();
    EXPECT_FALSE(shown(&view));
    // A callback that shows the dialog again with new callbacks is safe.
    int second = 0;
    // The first click runs the outer callback, which calls show() and replaces the callbacks while
    // the outer one is still running. The second click then reaches the inner one, so `second`
    // goes from 0 to 1 and the text is "m2".
    ConfirmView::instance->show(
        "m", "t", [&] { ConfirmView::instance->show("m2", "t2", [&] { ++second; }, {}); }, {});
    EXPECT_TRUE(view.PositiveButton->node().activeSelf());
    EXPECT_TRUE(view.NagativeButton->node().activeSelf());
    view.PositiveButton->click();
    view.PositiveButton->click();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(view.messageText->text(), "m2");
    view.NagativeButton->click();  // no negative callback: nothing happens
}

TEST(Dialogs, NotificationWithoutADialogDoesNothingAndReturnsNone) {
    NotificationView* none = nullptr;
    int calls = 0;
    {
        // The inner scope makes the dialog exist and then destroys its world, so the null pointer
        // afterwards shows that instance is reset and not left dangling.
        ShellWorld w;
        ASSERT_NE(NotificationView::instance, nullptr);
    }
    ASSERT_EQ(NotificationView::instance, nullptr);
    none = NotificationView::show(
        "x", [&] { ++calls; }, [&] { ++calls; });
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(calls, 0);
}

TEST(Dialogs, NotificationShowsAtOnceAndCloseRunsTheNegativeCallback) {
    ShellWorld w;
    std::vector<std::string> calls;
    NotificationView* view = NotificationView::show(
        "You won 100 coins", [&] { calls.push_back("positive"); },
        [&] { calls.push_back("negative"); });
    ASSERT_EQ(view, NotificationView::instance);
    EXPECT_TRUE(shown(view));
    EXPECT_EQ(view->messageText->text(), "You won 100 coins");
    EXPECT_FLOAT_EQ(view->popUp->scale().x, 1.0f);
    view->PositiveButton->click();
    EXPECT_EQ(calls, std::vector<std::string>{"positive"});
    view->close();
    EXPECT_FALSE(shown(view));
    EXPECT_EQ(calls, (std::vector<std::string>{"positive", "negative"}));
}

TEST(Loader, HidesItselfAfterFifteenSeconds) {
    ShellWorld w;
    LoaderView& loader = *LoaderView::instance;
    loader.show(LoaderView::kPleaseWait);
    EXPECT_TRUE(shown(&loader));
    EXPECT_EQ(loader.message->text(), "Please Wait");
    w.advance(14.9);
    EXPECT_TRUE(shown(&loader));
    w.advance(0.2);
    EXPECT_FALSE(shown(&loader));
}

TEST(Loader, LimitRunsInRealTimeEvenWhenTheGameIsPaused) {
    ShellWorld w;
    // A time scale of 0 stops scaled time, so a limit counted in it would never run out and the
    // loader would stay up.
    w.loop.setTimeScale(0);
    LoaderView::instance->show(LoaderView::kLoading);
    w.advance(15.1);
    EXPECT_FALSE(shown(LoaderView::instance));
}

TEST(Loader, HidingEarlierCancelsTheLimitAndShowingAgainRestartsIt) {
    ShellWorld w;
    LoaderView& loader = *LoaderView::instance;
    loader.show(LoaderView::kLoading);
    w.advance(5);
    loader.hide();
    EXPECT_FALSE(shown(&loader));
    w.advance(1);
    loader.show(LoaderView::kProfileUpdating);  // at 6 s
    w.advance(10);                              // past the first limit
    EXPECT_TRUE(shown(&loader));
    // The loader is still visible, and showing it again restarts the count. The limit set at 6 s
    // would end at 21 s and the new one ends at 31 s, so the loader is up at 30.8 s and gone at
    // 31.1 s.
    loader.show(LoaderView::kProfileUploading);  // at 16 s: a new limit
    w.advance(14.8);
    EXPECT_TRUE(shown(&loader));
    EXPECT_EQ(loader.message->text(), "Profile is uploading \n Please Wait ");
    w.advance(0.3);
    EXPECT_FALSE(shown(&loader));
}

TEST(Loader, SpinnerTurnsWhileShown) {
    ShellWorld w;
    LoaderView::instance->show(LoaderView::kLoading);
    auto* spinner = platform::ui::findNode(LoaderView::instance->node(), "spinner");
    ASSERT_NE(spinner, nullptr);
    w.advance(0.3);
    EXPECT_NE(spinner->rotation(), 0.0f);
}

struct InformationCase {
    std::int32_t roomCategory;
    const char* name;
};

class Information : public testing::TestWithParam<InformationCase> {};

TEST_P(Information, ShowsTheGameAndNamesPrivateTables) {
    ShellWorld w;
    auto built = platform::ui::LayoutLoader().loadFile(
        defaultLayoutFolder() / "shell" / "information.json", w.stage.root());
    ASSERT_TRUE(built) << built.error();
    auto& view = (*built)->addComponent<InformationView>();
    // The category travels through the store, not through Game, so it has to be set before show()
    // is called.
    w.store.set(Constants::PKeys::roomCategory, GetParam().roomCategory);
    Ludo::model::Game game;
    // 0.1f is slightly more than 0.1, so the amounts have to be formatted with few digits: "0.1"
    // is expected, not 0.100000001.
    game.maxAmount = 12.5f;
    game.winAmount = 0.1f;
    game.minPlayer = 2;
    game.maxPlayer = 4;
    view.show(game, w.store);
    w.advance(0.3);
    EXPECT_TRUE(shown(&view));
    EXPECT_EQ(view.entryAmount->text(), "12.5");
    EXPECT_EQ(view.winAmount->text(), "0.1");
    EXPECT_EQ(view.minplayer->text(), "2");
    EXPECT_EQ(view.Maxplayer->text(), "4");
    EXPECT_EQ(view.gameName->text(), GetParam().name);
    EXPECT_EQ(w.audio.take(), std::vector<std::string>{"play popUp"});

    platform::ui::find<platform::ui::Button>(view.node(), "closeButton")->click();
    w.advance(0.2);
    EXPECT_FALSE(shown(&view));
    EXPECT_EQ(w.audio.take(), std::vector<std::string>{"play buttonClick"});
}

INSTANTIATE_TEST_SUITE_P(RoomCategory, Information,
                         testing::Values(InformationCase{0, "Online Game"},
                                         InformationCase{1, "Play With Friends"}));

TEST(Shell, MissingLayoutsAreAnErrorAndLeaveNoDialogs) {
    // Each object is built from ones declared above it. C++ destroys locals in reverse order, so
    // the shell goes before the services it was given.
    platform::FakeClock clock;
    platform::FrameLoop loop(clock);
    platform::ui::Stage stage(loop);
    platform::scene::SceneManager scenes(loop, stage);
    auto preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store(*preferences, credentials);
    test::RecordingAudio audio;
    test::CountingVibrator vibrator;
    Shell shell(Shell::Services{stage, scenes, store, audio, vibrator, {}, "/nonexistent"});
    const platform::Status built = shell.build();
    EXPECT_FALSE(built);
    EXPECT_NE(built.error().find("message.json"), std::string::npos) << built.error();
    loop.advanceFrames(1);
    EXPECT_EQ(MessageView::instance, nullptr);
    EXPECT_EQ(shell.dialogs(), nullptr);
}

}  // namespace
}  // namespace LudoGame
