#pragma once
// The app's own picture chooser, for a desktop without a native one: a
// dialog listing the PNG and JPEG files of a few folders (newest first, at
// most kMaxRows), one button each; a click answers with that file, the
// close button answers "cancelled". With no pictures it says where it
// looked. Added to the root of its layout (shell/pictureList.json: "popUp",
// "messageText", "list", "closeButton"; rows from shell/pictureListRow.json);
// reached through `PictureListView::instance`. Main thread only.

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/device/ImagePicker.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace LudoGame {

class PictureListView : public platform::ui::Component {
  public:
    using Done = std::function<void(platform::device::ChooserAnswer)>;
    static inline PictureListView* instance = nullptr;
    static constexpr std::size_t kMaxRows = 8;

    explicit PictureListView(std::filesystem::path rowLayout) : rowLayout_(std::move(rowLayout)) {}

    // The pictures found in `folders` (missing folders are skipped).
    static std::vector<std::filesystem::path> picturesIn(
        const std::vector<std::filesystem::path>& folders);

    void show(const std::vector<std::filesystem::path>& folders, Done done);
    // Hides the dialog and answers "cancelled".
    void close();

  protected:
    void awake() override;

  private:
    void answer(platform::device::ChooserAnswer answer);

    std::filesystem::path rowLayout_;
    platform::ui::InstanceSlot<PictureListView> slot_{this};
    platform::ui::NodeRef popUp_;
    platform::ui::NodeRef list_;
    platform::ui::Ref<platform::ui::Label> message_;
    std::vector<platform::Subscription> rows_;
    platform::Subscription close_;
    Done done_;
};

}  // namespace LudoGame
