#include "session/session.h"

#include "session/access.h"

namespace y5::session {

Session::Session(std::filesystem::path programFolder)
    : programFolder_(std::move(programFolder)), store_(std::make_unique<store::Store>(programFolder_)) {
  // A view-only login changes neither the installation (program folder) nor the year's data, nor
  // another data folder it exchanges with; the work folder's report tables stay writable, so every
  // report still runs.
  store_->db().guardWrites(
      {std::string(store::schemaOf(store::Folder::Program)),
       std::string(store::schemaOf(store::Folder::Data)), std::string(store::schemaOf(store::Folder::Other))},
      [this] { return restricted; }, kMsgRestrictedSession);
}

void Reconnect(Session& s) {
  using store::Folder;
  s.store().detach(Folder::Data);
  s.store().detach(Folder::Work);
  s.adjustmentOption = 0;
  s.unsettledOption = 0;
}

}  // namespace y5::session
