#include "session/session.h"

namespace y5::session {

Session::Session(std::filesystem::path programFolder)
    : programFolder_(std::move(programFolder)), store_(std::make_unique<store::Store>(programFolder_)) {}

void Reconnect(Session& s) {
  using store::Folder;
  s.store().detach(Folder::Data);
  s.store().detach(Folder::Work);
  s.adjustmentOption = 0;
  s.unsettledOption = 0;
}

}  // namespace y5::session
