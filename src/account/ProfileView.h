#pragma once
// The profile screen of the lobby: the wallet figures, the display name, the
// picture (a built-in avatar from the grid, or a photo from the device's
// picture chooser, uploaded as JPEG), and the entries to the password
// change and to the contact verification.
//
// The avatar grid keeps its first child (the default picture) and gets one
// item per picture of the content catalogue's "avatar_label" (items from
// account/avatarItem.json: "MainImage", a picture that is a button). An
// avatar tapped only shows; Save sends "ProfileUpdateRequest" with the name
// and the shown picture's name. A chosen photo shows at once (shrunk to at
// most kPhotoSide pixels a side) and is uploaded; when the upload succeeds
// the screen closes and the lobby's header shows the new picture. While
// shown it listens to the profile update's answer, the upload's end, the
// profile event and the picture chooser. Added to the root of
// account/profile.json by the app; one instance, `ProfileView::instance`.
// Main thread only.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "net/VNObject.h"
#include "platform/core/Event.h"
#include "platform/device/ImagePicker.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "session/GameUtil.h"

namespace LudoGame {

class ProfileView : public platform::ui::Component {
  public:
    static inline ProfileView* instance = nullptr;
    static constexpr int kPhotoSide = 512;
    static constexpr int kGridColumns = 5;
    static constexpr float kGridCell = 170;  // an item and the gap after it
    static constexpr std::string_view kNoPicture = "The picture could not be used.";

    struct Services {
        platform::device::ImagePicker* picker = nullptr;  // none: the photo entry says so
        GameUtil* gameUtil = nullptr;                     // none: pictures stay as they are
        std::filesystem::path avatarItemLayout;           // account/avatarItem.json
        // The lobby header's picture (null while there is no lobby).
        std::function<platform::ui::Image*()> headerPicture;
    };

    explicit ProfileView(Services services) : services_(std::move(services)) {}

    platform::ui::Ref<platform::ui::Image> profileImage;
    platform::ui::Ref<platform::ui::InputField> nameInput;
    platform::ui::Ref<platform::ui::Label> referralAmount;
    platform::ui::Ref<platform::ui::Label> depositAmount;
    platform::ui::Ref<platform::ui::Label> totalAmount;
    platform::ui::Ref<platform::ui::Label> winAmount;
    platform::ui::NodeRef avatarGrid;
    platform::ui::NodeRef popUp;

    void show();
    void hide();
    void backButtonClick();
    // `image` is the avatar's name ("3"), `sprite` the picture to show.
    void profileSelectClick(const std::string& image, const std::string& sprite);
    void updateProfile();
    void uploadFileClick();
    void changePasswordButtonClick();
    void verificationButtonClick();

    // The name sent as `IMAGE` on Save.
    const std::string& shownImage() const { return shownImage_; }

  protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void addAvatar(const std::string& image, const std::string& sprite);
    void onProfileUpdated(const VNT::VNObject& param);
    void onUploadDone(const std::string& reply);
    void onProfile(const VNT::VNObject& param);
    void onPicked(const platform::device::PickedImage& picked);
    void showImage(const std::string& image, platform::ui::Image* target);

    Services services_;
    platform::ui::InstanceSlot<ProfileView> slot_{this};
    std::string shownImage_;
    std::vector<platform::Subscription> buttons_;
    std::vector<platform::Subscription> events_;
};

}  // namespace LudoGame
