/*
 * Tries replacement first and rewrites in place only when the folder refuses a new file, because
 * that rewrite is not atomic.
 */
#include "platform/FileStore.h"

#include "platform/FileReplacement.h"

bool storeWholeFile(const std::filesystem::path& file, std::string_view content)
{
    switch (replaceFile(file, content)) {
    case Replaced::Yes:
        return true;
    case Replaced::FolderNotWritable:
        return rewriteInPlace(file, content);
    case Replaced::No:
        break;
    }
    return false;
}
