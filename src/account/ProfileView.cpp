/*
 * Runs the profile screen, from showing the signed-in user's data to saving a new name and avatar
 * or uploading a photo. The field shownImage_ ties the paths together: show, an avatar tap, a
 * successful upload and a profile event write it, and Save sends it. Button subscriptions are kept
 * in buttons_ across hiding and showing, while those to the server and the picture chooser live
 * only between onEnable and onDisable. Save and upload put the loader up, and the handler of the
 * answering event takes it down.
 */
#include "account/ProfileView.h"

#include "account/ChangePasswordView.h"
#include "account/DialogParts.h"
#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "account/VerificationPanel.h"
#include "account/lang/LanguageController.h"
#include "device/RemoteContentController.h"
#include "platform/anim/PopUpAnimation.h"
#include "platform/codec/NumberText.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/EventParams.h"
#include "session/GameParams.h"
#include "session/ServerManager.h"
#include "session/ServerProblem.h"
#include "session/model/RecordJson.h"
#include "session/model/Responce.h"

namespace LudoGame {

using platform::Log;
namespace model = Ludo::model;

namespace {

// Wraps the pointer that find returns, which may be null; this is why the members filled from it
// are tested with get() before use.
template <class T>
platform::ui::Ref<T> part(platform::ui::Node& root, std::string_view name) {
    return platform::ui::Ref<T>(platform::ui::find<T>(root, name));
}

// Each test guards the next, so this can be asked before the server manager or its connection
// object exists. After a true answer updateProfile uses ServerManager::Instance without testing it
// again.
bool connected() {
    return ServerManager::Instance && ServerManager::Instance->vnt() &&
           ServerManager::Instance->vnt()->isConnected();
}

}  // namespace

void ProfileView::awake() {
    platform::ui::Node& root = node();
    popUp = dialog::part(root, "popUp");
    profileImage = part<platform::ui::Image>(root, "profileImage");
    nameInput = part<platform::ui::InputField>(root, "nameInput");
    referralAmount = part<platform::ui::Label>(root, "referralAmount");
    depositAmount = part<platform::ui::Label>(root, "depositAmount");
    totalAmount = part<platform::ui::Label>(root, "totalAmount");
    winAmount = part<platform::ui::Label>(root, "winAmount");
    avatarGrid = dialog::part(root, "avatarGrid");
    const std::pair<std::string_view, std::function<void()>> actions[] = {
        {"backButton", [this] { backButtonClick(); }},
        {"saveButton", [this] { updateProfile(); }},
        {"uploadButton", [this] { uploadFileClick(); }},
        {"changePasswordButton", [this] { changePasswordButtonClick(); }},
        {"verificationButton", [this] { verificationButtonClick(); }},
    };
    // A button that the layout lacks is skipped, and the others still work.
    for (const auto& [name, action] : actions) {
        if (auto* b = dialog::button(root, name).get())
            buttons_.push_back(b->onClick.subscribe(action));
    }
}

// Fills the avatar grid, the default picture at once and the catalogue's pictures when their list
// arrives.
void ProfileView::start() {
    platform::ui::Node* grid = avatarGrid.get();
    if (!grid) return;
    for (std::size_t i = 1; i < grid->childCount(); ++i) grid->child(i)->destroy();
    // The default picture has no catalogue entry, so its name and its sprite key are given here by
    // hand.
    if (platform::ui::Node* first = grid->child(0)) {
        if (auto* b = platform::ui::find<platform::ui::Button>(*first, "MainImage")) {
            buttons_.push_back(b->onClick.subscribe(
                [this] { profileSelectClick("default-user", "Default/default-user"); }));
        }
    }
    // The list may arrive after this screen is gone, so the callback holds a Ref and tests it
    // instead of capturing this.
    platform::ui::Ref<ProfileView> self(*this);
    RemoteContentController::loadFolderFiles(
        AssetKind::Picture, "avatar_label", [self](const std::vector<Asset>& avatars) {
            ProfileView* view = self.get();
            if (!view) return;
            // The file name without its extension becomes the name sent on Save, so "3.png" gives
            // "3"; the key only selects the sprite to show.
            for (const Asset& avatar : avatars)
                view->addAvatar(avatar.file.stem().string(), avatar.key);
        });
}

// Appends one avatar to the grid and places it by its index. An item whose layout fails to load is
// logged and left out.
void ProfileView::addAvatar(const std::string& image, const std::string& sprite) {
    platform::ui::Node* grid = avatarGrid.get();
    if (!grid) return;
    auto item = platform::ui::LayoutLoader().loadFile(services_.avatarItemLayout, *grid);
    if (!item) {
        Log::error("profile: " + item.error());
        return;
    }
    // Taken after the item has joined the grid, so the new item is the last child, and the default
    // picture holds cell 0. Index 7 gives column 7 % 5 = 2 and row 7 / 5 = 1, which is position
    // (340, 170).
    const std::size_t index = grid->childCount() - 1;
    (*item)->setName("avatar" + image);
    (*item)->setPosition({static_cast<float>(index % kGridColumns) * kGridCell,
                          static_cast<float>(index / kGridColumns) * kGridCell});
    if (auto* picture = platform::ui::find<platform::ui::Image>(**item, "MainImage"))
        picture->setSprite(sprite);
    // The click handler captures copies of both strings, because the references passed in need not
    // outlive this call.
    if (auto* b = platform::ui::find<platform::ui::Button>(**item, "MainImage")) {
        buttons_.push_back(
            b->onClick.subscribe([this, image, sprite] { profileSelectClick(image, sprite); }));
    }
}

// The server events are static members of ServerManager, so subscribing needs no instance of it.
void ProfileView::onEnable() {
    using S = ServerManager;
    events_.push_back(S::ProfileUpdateResponseEventer.subscribe(
        [this](const VNT::VNObject& p) { onProfileUpdated(p); }));
    events_.push_back(
        S::UploadImageDoneEventer.subscribe([this](const std::string& r) { onUploadDone(r); }));
    events_.push_back(
        S::ProfileEventer.subscribe([this](const VNT::VNObject& p) { onProfile(p); }));
    // The chooser's result, its error and its cancellation all arrive as events, so a choice is
    // handled only while this screen is enabled.
    if (auto* picker = services_.picker) {
        events_.push_back(picker->imageLoaded.subscribe(
            [this](const platform::device::PickedImage& picked) { onPicked(picked); }));
        // A chooser that failed says why (a file too large, not a picture).
        events_.push_back(picker->error.subscribe([](const std::string& error) {
            Log::info("profile picture: " + error);
            dialog::showMessage(error);
        }));
        events_.push_back(picker->cancelled.subscribe(
            [] { Log::info("profile picture: the choice was cancelled"); }));
    }
}

// Dropping the subscriptions ends them. Without this, each further onEnable would add a second set
// and every answer would be handled more than once.
void ProfileView::onDisable() {
    events_.clear();
}

// Opens the screen with the app's current user; with nobody signed in it does nothing.
void ProfileView::show() {
    const App* app = App::instance;
    if (!app || !app->user()) return;
    const model::User& user = *app->user();
    // Activated before the opening animation, so the screen also appears when the stage has no
    // tweens.
    node().setActive(true);
    node().setAsLastSibling();
    if (auto* tweens = stage().tweens()) {
        platform::anim::openScreen(*tweens, node(), platform::anim::PopUpStart::Zero);
    }
    dialog::playPopUpSound();
    // Starts again from the user's own picture, so an avatar tapped earlier but never saved is
    // forgotten.
    shownImage_ = user.image;
    platform::ui::Image* header = services_.headerPicture ? services_.headerPicture() : nullptr;
    if (auto* picture = profileImage.get()) {
        // The header's sprite is reused as it is; only without a header is the picture loaded by
        // its name.
        if (header) {
            picture->setSprite(header->sprite());
        } else {
            showImage(user.image, picture);
        }
    }
    // Overwrites whatever was typed and not saved the last time the screen was open.
    if (auto* input = nameInput.get()) input->setText(user.fullName);
    dialog::setText(referralAmount, platform::codec::floatText(user.referralAmount));
    dialog::setText(depositAmount, platform::codec::floatText(user.depositeAmount));
    dialog::setText(totalAmount, platform::codec::floatText(user.totalAmount));
    dialog::setText(winAmount, platform::codec::floatText(user.cashAmount));
}

// The test keeps the closing sequence from starting on a screen that is already hidden, as when an
// answer comes in after the player has left.
void ProfileView::hide() {
    if (!node().activeSelf()) return;
    dialog::close(node(), popUp.get());
}

void ProfileView::backButtonClick() {
    stage().playClickSound();
    hide();
}

// Keeps the name for a later Save and changes the preview; nothing is sent from here.
void ProfileView::profileSelectClick(const std::string& image, const std::string& sprite) {
    stage().playClickSound();
    shownImage_ = image;
    if (auto* picture = profileImage.get()) picture->setSprite(sprite);
}

void ProfileView::updateProfile() {
    stage().playClickSound();
    // Tested before the loader goes up, since without a connection no answer would come to take it
    // down.
    if (!connected()) {
        dialog::showMessage(lang::text(lang::Key::connection_lost));
        return;
    }
    // Sends the name and picture together, so changing one also sends the current value of the
    // other.
    ServerManager::Instance->profileUpdateRequest(
        GameParams::profileUpdate(nameInput.get() ? nameInput->text() : "", shownImage_));
    if (LoaderView::instance) LoaderView::instance->show(LoaderView::kProfileUpdating);
}

// A refusal shows the server's message and leaves the screen open with the player's entries, so
// that Save can be tried again.
void ProfileView::onProfileUpdated(const VNT::VNObject& param) {
    dialog::hideLoader();
    const auto answer = readParam<model::Responce>(param);
    dialog::showMessage(answer.message.value_or(""));
    if (answer.status) hide();
}

void ProfileView::uploadFileClick() {
    stage().playClickSound();
    if (!services_.picker) {
        dialog::showMessage(kNoPicture);
        return;
    }
    // The result comes back through the events subscribed in onEnable, with a picked photo going
    // to onPicked.
    services_.picker->pickImage();
}

// Shrinks the photo, encodes it as JPEG, previews it and hands the bytes to the upload, whose end
// is reported to onUploadDone.
void ProfileView::onPicked(const platform::device::PickedImage& picked) {
    if (LoaderView::instance) LoaderView::instance->show(LoaderView::kProfileUploading);
    // A phone's photo is far larger than a profile picture needs (and than
    // the server takes).
    auto picture = platform::media::scaledToFit(
        platform::media::textureCopyReadable(picked.picture), kPhotoSide);
    // A failure to shrink is passed on as the JPEG result's error, so the one test below covers
    // both steps.
    auto jpeg = picture ? platform::media::encodeJpeg(*picture)
                        : platform::Result<std::string>(platform::Error{picture.error()});
    if (!jpeg) {
        Log::error("profile picture: " + jpeg.error());
        dialog::hideLoader();
        dialog::showMessage(kNoPicture);
        return;
    }
    // Only the preview changes here; shownImage_ keeps the old name until the server answers with
    // the new one.
    if (services_.gameUtil) services_.gameUtil->showPicture(*picture, profileImage.get());
    if (ServerManager::Instance) ServerManager::Instance->UploadFileByte(std::move(*jpeg));
}

// The same event carries success and failure, so the text is first tried as JSON and otherwise
// shown as an error message.
void ProfileView::onUploadDone(const std::string& reply) {
    dialog::hideLoader();
    const auto answer = model::readJson<model::UploadImageData>(std::string_view(reply));
    if (!answer) {
        // Not a reply: the transport's error text.
        dialog::showMessage(reply);
        return;
    }
    if (!answer->status) {
        dialog::showMessage(answer->message.value_or(""));
        return;
    }
    hide();
    dialog::showMessage(answer->message.value_or(""));
    shownImage_ = answer->data;
    // The server's picture of the player now, until the next profile says so too.
    if (App* app = App::instance; app && app->user()) {
        // The user is copied, changed and handed back through setUser, so the next show starts
        // from the new picture's name.
        auto user = *app->user();
        user.image = answer->data;
        app->setUser(std::move(user));
    }
    // Asked for anew each time, because the lobby and its header may have gone since the upload
    // began.
    platform::ui::Image* header = services_.headerPicture ? services_.headerPicture() : nullptr;
    if (header) showImage(answer->data, header);
}

// Takes over the picture of the profile received, replacing an avatar tapped but not yet saved.
// The name and the wallet figures stay as show set them.
void ProfileView::onProfile(const VNT::VNObject& param) {
    const auto user = readParam<model::User>(param);
    shownImage_ = user.image;
    showImage(user.image, profileImage.get());
}

// Callers may pass a null target, such as an image missing from the layout; the picture is then
// not loaded.
void ProfileView::showImage(const std::string& image, platform::ui::Image* target) {
    if (services_.gameUtil && target) services_.gameUtil->loadProfile(image, target, {});
}

// This screen starts closing first, so the next one does not open behind it.
void ProfileView::changePasswordButtonClick() {
    stage().playClickSound();
    hide();
    if (ChangePasswordView::instance) ChangePasswordView::instance->show();
}

void ProfileView::verificationButtonClick() {
    stage().playClickSound();
    hide();
    if (VerificationPanel::instance) VerificationPanel::instance->show();
}

}  // namespace LudoGame
