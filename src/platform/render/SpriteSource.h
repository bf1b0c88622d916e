#pragma once
// Where the renderer finds the picture file of a sprite key.
//
// The renderer knows pictures only by the keys that Image widgets carry;
// a SpriteSource resolves a key to a PNG (or JPEG) file on disk. The content
// catalogue is one source; `FolderSpriteSource` is the plain one that maps
// the built-in key scheme onto a folder. Not a cache: the TextureCache keeps
// what was loaded. Main thread only.

#include <string>
#include <string_view>

namespace platform::render {

class SpriteSource {
  public:
    virtual ~SpriteSource() = default;
    // The file of `key`, or an empty string when there is none.
    virtual std::string pathFor(std::string_view key) const = 0;
};

// Keys of the built-in catalogue's scheme under one folder:
//   "Content/Texture/Group/Name.png" → <folder>/Texture/Group/Name.png
//   "Group/Name"                     → <folder>/Texture/Group/Name.png
//   "Name" (a bare key)              → <folder>/Texture/Default/Name.png
// A key that is absolute or contains "..", a backslash or a NUL is refused,
// so no key reaches outside the folder. Files that do not exist resolve to "".
class FolderSpriteSource final : public SpriteSource {
  public:
    explicit FolderSpriteSource(std::string folder) : folder_(std::move(folder)) {}
    std::string pathFor(std::string_view key) const override;

  private:
    std::string folder_;
};

}  // namespace platform::render
