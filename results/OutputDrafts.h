#pragma once
// Drafts of "output.txt": hidden files ".output.txt.<stamp>" beside it. The verification that
// writes one holds an exclusive flock on it from creation to its end, so a draft whose lock can
// be taken has lost its writer (killed midway) and is removed by the next run into the folder;
// a draft still locked, or a name that is not a plain file, is left alone.

#include <memory>
#include <string>

namespace quorvane {

// The prefix of every draft's name.
inline constexpr const char* kDraftPrefix = ".output.txt.";

// The draft's descriptor, open for appending and locked until the object goes.
class CHeldDraft {
 public:
  explicit CHeldDraft(int fd) : m_fd(fd) {}
  ~CHeldDraft();
  CHeldDraft(const CHeldDraft&) = delete;
  CHeldDraft& operator=(const CHeldDraft&) = delete;
  int Descriptor() const { return m_fd; }

 private:
  int m_fd;
};

// Creates the draft at path exclusively, without following a link, and locks it. Null with
// errno set on failure: EEXIST when the name is taken and another name should be tried.
std::shared_ptr<const CHeldDraft> CreateLockedDraft(const std::string& path);

// Removes the drafts in folder whose writers are gone, without following a link.
void RemoveAbandonedDrafts(const std::string& folder);

}  // namespace quorvane
