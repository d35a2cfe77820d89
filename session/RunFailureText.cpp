#include "session/RunFailureText.h"

#include "resources/MessageTexts.h"

namespace quorvane {

std::string RunFailureText(RunFailure failure, const CFailureDetail& detail) {
  switch (failure) {
    case RunFailure::OutOfMemory:
      // The matrices grow with the inputs as well as the units: the size says which.
      return detail.matrixOrder ? TrainingMemoryText(detail.matrixOrder) : kMsgTrainingMemory;
    case RunFailure::SingularMatrix:
      return kMsgSingularMatrix;
    case RunFailure::NoTrainedNetwork:
      return kMsgPreTrainedNetworkRequired;
    case RunFailure::PeerLost:
      return PeerLostText(detail.peer);
    case RunFailure::PeerOutOfMemory:
      return PeerOutOfMemoryText(detail.peer);
    case RunFailure::None:
      break;
  }
  return "";
}

}  // namespace quorvane
