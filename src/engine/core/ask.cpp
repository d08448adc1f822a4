/*
 * Gives SilentAsk a progress gauge whose value and text calls do nothing.
 */
#include "core/ask.h"

namespace y5 {

namespace {
class NoProgress : public Progress {
 public:
  void setValue(int) override {}
  void setText(std::string_view) override {}
};
}  // namespace

std::unique_ptr<Progress> SilentAsk::progress(std::string_view, int) { return std::make_unique<NoProgress>(); }

}  // namespace y5
