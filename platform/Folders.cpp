/*
 * Creates a chain of folders from the top down, recursing to the nearest existing ancestor before
 * making each level.
 */
#include "platform/Folders.h"

#include "platform/FolderCreation.h"

namespace fs = std::filesystem;

bool makePrivateFolder(const fs::path& folder)
{
    std::error_code error;
    if (folder.empty() || fs::is_directory(folder, error))
        return true;
    const fs::path parent = folder.parent_path();
    // A root is its own parent, so parent != folder ends the recursion there.
    if (!parent.empty() && parent != folder && !makePrivateFolder(parent))
        return false;
    return makeOneFolderForUser(folder);
}
