#pragma once

#include <ostream>
#include <string>

namespace sv::cli {

// sorvik-cli catalog: the leather catalog of a data folder, as the window loads it.
// list: every shop with its brands and leathers (GUIDs, price, texture size in pixels
// and millimetres), as text or one JSON object.
int runCatalogList(const std::string& dataFolder, bool asJson, std::ostream& out,
                   std::ostream& err);
// import: a ".ctlg" export into the catalog, written at once. A refused or unreadable
// file exits 1 with the reason and writes nothing.
int runCatalogImport(const std::string& dataFolder, const std::string& file, std::ostream& out,
                     std::ostream& err);
// export: the shop of that GUID or name into a ".ctlg" file.
int runCatalogExport(const std::string& dataFolder, const std::string& shop,
                     const std::string& outFile, std::ostream& out, std::ostream& err);

} // namespace sv::cli
