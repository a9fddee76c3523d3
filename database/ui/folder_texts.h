#pragma once

namespace orvek {

// Texts of our own that the windows editing folders share.
inline constexpr int kTextFolderRightsNeeded = 21604;
inline constexpr int kTextFolderNotSaved = 21605;
inline constexpr int kTextFolderNotDeleted = 21606;

} // namespace orvek
