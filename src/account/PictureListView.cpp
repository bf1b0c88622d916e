/*
 * Lets the player pick one of the picture files found in some folders and reports the outcome
 * through a callback. `show` lists the files with `picturesIn`, builds a row for each and opens
 * the pop-up; a click on a row or on the close button closes it and passes the outcome to
 * `answer`. `done_` holds the callback of the showing in progress and is empty once that has been
 * answered.
 */
#include "account/PictureListView.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "account/DialogParts.h"
#include "account/lang/LanguageController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Stage.h"

namespace LudoGame {

namespace {

bool isPicture(const std::filesystem::path& file) {
    // Compared in lower case, so "IMG.JPG" counts too.
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

}  // namespace

std::vector<std::filesystem::path> PictureListView::picturesIn(
    const std::vector<std::filesystem::path>& folders) {
    struct Found {
        std::filesystem::path path;
        std::filesystem::file_time_type written;
    };
    std::vector<Found> found;
    for (const std::filesystem::path& folder : folders) {
        // Errors are taken as codes, not exceptions: a folder that is missing or cannot be read
        // adds nothing, and the others are still searched.
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            if (!it->is_regular_file(error) || !isPicture(it->path())) continue;
            found.push_back({it->path(), it->last_write_time(error)});
        }
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        // Newest first; files written at the same time are ordered by path, so the order does not
        // depend on how the folder is read. A file whose time cannot be read gets the earliest
        // time and goes last.
        return a.written != b.written ? a.written > b.written : a.path < b.path;
    });
    std::vector<std::filesystem::path> out;
    // Cut only after sorting, so the files left out are the oldest.
    for (std::size_t i = 0; i < found.size() && i < kMaxRows; ++i) out.push_back(found[i].path);
    return out;
}

void PictureListView::awake() {
    popUp_ = dialog::part(node(), "popUp");
    list_ = dialog::part(node(), "list");
    message_ = dialog::label(node(), "messageText");
    close_ = dialog::onClick(dialog::button(node(), "closeButton"), [this] { close(); });
}

void PictureListView::show(const std::vector<std::filesystem::path>& folders, Done done) {
    // A showing still waiting for its answer is cancelled before its callback is replaced, so the
    // earlier caller is not left waiting.
    if (done_) answer(platform::device::ChooserAnswer::cancelled());
    done_ = std::move(done);
    // The old rows' click handlers go at once, although their nodes stay until the end of the
    // frame.
    rows_.clear();
    platform::ui::Node* list = list_.get();
    if (list) {
        // The rows of the last showing go at the end of this frame.
        for (std::size_t i = 0; i < list->childCount(); ++i) list->child(i)->destroy();
    }
    const std::vector<std::filesystem::path> pictures = picturesIn(folders);
    std::string where;
    for (const auto& folder : folders) {
        where += '\n';
        where += folder.string();
    }
    // With no pictures the text names the folders searched, each on its own line; otherwise it is
    // cleared of what an earlier showing left.
    dialog::setText(message_,
                    pictures.empty() ? lang::format(lang::Key::no_pictures_found, {where}) : "");
    for (std::size_t i = 0; list && i < pictures.size(); ++i) {
        auto row = platform::ui::LayoutLoader().loadFile(rowLayout_, *list);
        if (!row) break;
        (*row)->setPosition({0, static_cast<float>(i) * 130.0f});
        if (auto* caption = platform::ui::find<platform::ui::Label>(**row, "caption")) {
            caption->setText(pictures[i].filename().string());
        }
        if (auto* button = (*row)->getComponent<platform::ui::Button>()) {
            // Each handler keeps its own copy of the path, as `pictures` is gone when the click
            // comes. The pop-up starts closing before the answer, so a callback may call `show`
            // again.
            rows_.push_back(button->onClick.subscribe([this, file = pictures[i]] {
                stage().playClickSound();
                dialog::close(node(), popUp_.get());
                answer(platform::device::ChooserAnswer::chosen(file));
            }));
        }
    }
    node().setActive(true);
    dialog::open(node(), popUp_.get());
}

void PictureListView::close() {
    dialog::close(node(), popUp_.get());
    answer(platform::device::ChooserAnswer::cancelled());
}

void PictureListView::answer(platform::device::ChooserAnswer answer) {
    // `done_` is emptied before the callback runs, so each showing is answered at most once, and a
    // callback that calls `show` does not get a second answer as cancelled.
    if (Done done = std::exchange(done_, {})) done(std::move(answer));
}

}  // namespace LudoGame
