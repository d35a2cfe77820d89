/*
 * Runs ReadParameterFile from the file choice to the finished network, with real files in a
 * temporary folder and a headless host in place of the dialogs. The fixture first puts a one-unit
 * network with a marked bias into the shared state. A test then queues a file through Read and
 * checks the outcome, the messages and the arrays together. Successful reads must replace the live
 * arrays and their initial copies, while refused, cancelled or unreadable files must leave the
 * earlier network as it was.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/NetworkArrays.h"
#include "model/ParameterFile.h"
#include "platform/headless/HeadlessHost.h"
#include "support/TempFolder.h"

namespace quorvane {

namespace {

// A loaded data set of N inputs with a network of one unit already in place.
class ParameterFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.m_nInputs = 2;
    s.m_nOutputs = 1;
    s.m_nPatterns = 4;
    ASSERT_TRUE(ReplaceNetworkArrays(s, 1));
    // The marker that ExpectNetworkUntouched looks for. New arrays start zeroed, so a replaced
    // network of the same size would not hold 42.
    s.m_pOutWeights[0] = 42;
  }
  // The answer has to be queued before the call, because ReadParameterFile asks the host for the
  // path while it runs.
  ParameterFileOutcome Read(const std::string& bytes) {
    host.AnswerFileChoice(folder.Write("net.ini", bytes));
    return ReadParameterFile(s);
  }
  static std::vector<double> Values(const COwnedArray& a) {
    return std::vector<double>(a.Data(), a.Data() + a.Size());
  }
  void ExpectNetworkUntouched() {
    EXPECT_EQ(s.m_nUnits, 1u);
    // One unit and one output give (1 + 1) x 1 = 2 values: the marked bias and a weight that is
    // still zero.
    EXPECT_EQ(Values(s.m_pOutWeights), (std::vector<double>{42, 0}));
    EXPECT_EQ(s.m_pInWeights.Size(), 2u);
  }
  void ExpectOneMessage(const std::string& text) {
    // A fatal assertion here leaves only this helper, not the calling test, but it keeps the next
    // lines from indexing an empty list. Tests that read several files clear the messages between
    // reads so that the count stays exact.
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text, text);
    EXPECT_EQ(host.Messages()[0].caption, "Error");
    EXPECT_EQ(host.Messages()[0].style, kMsgIconStop);
  }

  // ReadParameterFile is never handed this object, yet its file choice and its messages go through
  // it.
  CHeadlessHost host;
  CTempFolder folder;
  CSharedState s;
};

TEST_F(ParameterFileTest, FourLinesGiveTheNetworkAndItsInitialCopy) {
  // Six values over 2 inputs make 3 units, so the other lines need 3 + 1 = 4, 3 x 2 = 6 and 3
  // values.
  ASSERT_EQ(Read("1 2 3 4 5 6\r\n-0.5 0.1 0.2 0.3\r\n7 8 9 10 11 12\r\n1.5 2.5 3.5\r\n"),
            ParameterFileOutcome::Read);
  EXPECT_EQ(s.m_nUnits, 3u);
  EXPECT_EQ(Values(s.m_pInWeights), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Values(s.m_pOutWeights), (std::vector<double>{-0.5, 0.1, 0.2, 0.3}));
  EXPECT_EQ(s.m_pOutWeights[0], -0.5) << "the bias comes first";
  EXPECT_EQ(Values(s.m_pCenters), (std::vector<double>{7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(Values(s.m_pWidths), (std::vector<double>{1.5, 2.5, 3.5}));
  EXPECT_EQ(Values(s.m_pInWeightsInit), Values(s.m_pInWeights));
  EXPECT_EQ(Values(s.m_pOutWeightsInit), Values(s.m_pOutWeights));
  EXPECT_EQ(Values(s.m_pCentersInit), Values(s.m_pCenters));
  EXPECT_EQ(Values(s.m_pWidthsInit), Values(s.m_pWidths));
  EXPECT_TRUE(host.Messages().empty());

  ASSERT_EQ(host.FileRequests().size(), 1u);
  EXPECT_EQ(host.FileRequests()[0].filter, "Initial files (*.ini)|*.ini|");
  EXPECT_EQ(host.FileRequests()[0].defaultExtension, "txt");
  EXPECT_EQ(host.FileRequests()[0].initialName, "");
}

TEST_F(ParameterFileTest, TextLinesEmptyLinesAndLinesAfterTheFourthAreSkipped) {
  // "XOR: first try" has no digit, sign, point or letter e, so it is not taken for the first value
  // line. The line with 99 comes after the widths and is not counted against them.
  ASSERT_EQ(Read("XOR: first try\r\n\r\n1,2;3\t4\r\n\r\n  \r\n0 1 1\r\n5 6 7 8\r\n\r\n"
                 "0.5 0.25\r\ngarbage 99 99 99\r\nmore\r\n"),
            ParameterFileOutcome::Read);
  EXPECT_EQ(s.m_nUnits, 2u);
  EXPECT_EQ(Values(s.m_pInWeights), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(Values(s.m_pWidths), (std::vector<double>{0.5, 0.25}));
}

TEST_F(ParameterFileTest, TheValueLinesOfAResultsBlockSavedAloneLoadTheNetwork) {
  // One block of a results file with N = 2, H = 2, values written "%.6f " with CR LF.
  const std::string initial =
      "0.500000 0.600000 0.700000 0.800000 \r\n1.000000 1.000000 1.000000 \r\n"
      "0.000000 1.000000 1.000000 0.000000 \r\n1.000000 1.000000 \r\n";
  const std::string trained =
      "0.912345 -1.250000 1234567.250000 0.000001 \r\n-0.500000 2.000000 -3.000000 \r\n"
      "0.100000 0.900000 0.800000 0.200000 \r\n0.750000 1.250000 \r\n";
  auto valueLine = [](const std::string& lines, int k) {
    std::size_t at = 0;
    // Each step moves past one CR LF, so after k steps the position is the start of line k,
    // counted from 0. The returned line keeps its own CR LF.
    for (int i = 0; i < k; ++i) at = lines.find("\r\n", at) + 2;
    return lines.substr(at, lines.find("\r\n", at) + 2 - at);
  };
  std::string block = std::string(49, '/') + "\r\n" +
                      "total iterations: 200, average sum square error: 0.0012345678\r\n" +
                      "number of RBF units: 2\r\n" + std::string(27, '/') + "\r\n" +
                      "Initial Conditions\r\n";
  const char* labels[4] = {"Input weights:\r\n", "Output weights:\r\n", "Centers:\r\n",
                           "Width:\r\n"};
  for (int k = 0; k < 4; ++k) block += labels[k] + valueLine(initial, k);
  block += std::string(27, '/') + "\r\nTraining Results\r\n";
  for (int k = 0; k < 4; ++k) block += labels[k] + valueLine(trained, k);
  block += std::string(49, '/') + "\r\n\r\n\r\n";

  // Only the value lines are read here. A label such as "Input weights:" holds an e and would
  // count as a line of one value.
  ASSERT_EQ(Read(trained), ParameterFileOutcome::Read);
  EXPECT_EQ(s.m_nUnits, 2u);
  EXPECT_EQ(Values(s.m_pInWeights), (std::vector<double>{0.912345, -1.25, 1234567.25, 0.000001}));
  EXPECT_EQ(Values(s.m_pOutWeights), (std::vector<double>{-0.5, 2, -3}));
  EXPECT_EQ(Values(s.m_pCenters), (std::vector<double>{0.1, 0.9, 0.8, 0.2}));
  EXPECT_EQ(Values(s.m_pWidths), (std::vector<double>{0.75, 1.25}));

  // The results file as a whole starts with its header lines, which hold numbers too.
  host.ClearMessages();
  // The rows of slashes hold no number characters, so the line with the iteration count becomes
  // the first value line and is taken for the input weights.
  EXPECT_EQ(Read(block), ParameterFileOutcome::Refused);
  ExpectOneMessage("Number of RBF units does not match!");
  // The network loaded from the trained lines is still in place, with its 2 units.
  EXPECT_EQ(s.m_nUnits, 2u);
  EXPECT_EQ(s.m_pWidths[1], 1.25);
}

TEST_F(ParameterFileTest, ValueLinesWithoutTrailingBlanksReadTheSame) {
  ASSERT_EQ(Read("0.5 0.6\r\n1.0 2.0\r\n3.0 4.0\r\n5.0\r\n"), ParameterFileOutcome::Read);
  EXPECT_EQ(s.m_nUnits, 1u);
  EXPECT_EQ(Values(s.m_pCenters), (std::vector<double>{3, 4}));
}

TEST_F(ParameterFileTest, AFirstLineShorterThanOneUnitGivesABiasAlone) {
  // One value over 2 inputs gives 0 units, so the second line needs just the bias, and no lines
  // for centers or widths are required.
  ASSERT_EQ(Read("0.7\r\n-2.5\r\n"), ParameterFileOutcome::Read);
  EXPECT_EQ(s.m_nUnits, 0u);
  EXPECT_EQ(Values(s.m_pOutWeights), (std::vector<double>{-2.5}));
  // The sizes are unsigned, so a sum of zero means that each of the three is zero.
  EXPECT_EQ(s.m_pInWeights.Size() + s.m_pCenters.Size() + s.m_pWidths.Size(), 0u);
}

TEST_F(ParameterFileTest, LinesThatDoNotMatchAreRefusedAndChangeNothing) {
  struct Case {
    const char* what;
    const char* file;
  };
  // Whichever line disagrees, the user sees the same text. In the second case, for example, 2
  // values make 1 unit, which needs 2 output weights where the line has 3.
  for (const Case& c : {
           Case{"bias missing", "1 2 3 4\r\n0.1 0.2\r\n1 2 3 4\r\n1 1\r\n"},
           Case{"too many output weights", "1 2\r\n0.1 0.2 0.3\r\n1 2\r\n1\r\n"},
           Case{"centers short", "1 2 3 4\r\n0 0.1 0.2\r\n1 2 3\r\n1 1\r\n"},
           Case{"widths long", "1 2\r\n0 0.1\r\n1 2\r\n1 1\r\n"},
           Case{"three lines", "1 2 3 4\r\n0 0.1 0.2\r\n1 2 3 4\r\n"},
           Case{"first line not whole units", "1 2 3 4 5\r\n0 0.1 0.2\r\n1 2 3 4\r\n1 1\r\n"},
           Case{"empty file", ""},
       }) {
    SCOPED_TRACE(c.what);
    host.ClearMessages();
    EXPECT_EQ(Read(c.file), ParameterFileOutcome::Refused);
    ExpectOneMessage("Number of RBF units does not match!");
    ExpectNetworkUntouched();
  }
}

TEST_F(ParameterFileTest, ABlockOfARunThatWentNotFiniteIsRefusedAndChangesNothing) {
  // The value lines of such a block, written "%.6f " as the results file writes them.
  for (const char* file : {"-nan -nan \r\n-nan -nan \r\n-nan -nan \r\n-nan \r\n",
                           "nan nan \r\nnan nan \r\nnan nan \r\nnan \r\n",
                           "0.500000 inf \r\n1.000000 -inf \r\n0.000000 1.000000 \r\n"
                           "1.000000 \r\n"}) {
    SCOPED_TRACE(file);
    host.ClearMessages();
    EXPECT_EQ(Read(file), ParameterFileOutcome::Refused);
    ExpectOneMessage("The parameter file holds a value that is not a finite number (nan or inf).");
    ExpectNetworkUntouched();
  }
}

TEST_F(ParameterFileTest, NoInputsIsRefusedWithoutDividing) {
  // Changed after SetUp has built the arrays, which is why the untouched network still has input
  // weights for 2 inputs.
  s.m_nInputs = 0;
  EXPECT_EQ(Read("1 2\r\n0\r\n\r\n\r\n"), ParameterFileOutcome::Refused);
  ExpectOneMessage("Number of RBF units does not match!");
  ExpectNetworkUntouched();
}

TEST_F(ParameterFileTest, CancelAndAnUnreadableFileChangeNothing) {
  host.AnswerFileChoice(std::nullopt);
  EXPECT_EQ(ReadParameterFile(s), ParameterFileOutcome::Cancelled);
  EXPECT_TRUE(host.Messages().empty());
  ExpectNetworkUntouched();

  // Nothing was written under this name, so the path is chosen but cannot be opened. The cancelled
  // choice before it left no message, so the one expected next comes from this read.
  host.AnswerFileChoice(folder.Path() + "/missing.ini");
  EXPECT_EQ(ReadParameterFile(s), ParameterFileOutcome::CannotOpen);
  ExpectOneMessage("Sorry, Cannot Open File!");
  ExpectNetworkUntouched();
}

}  // namespace

}  // namespace quorvane
