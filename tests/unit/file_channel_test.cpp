// Channel 1 on a text file keeps only whole lists in it: a list whose
// writing fails is cut out of the file again.

#include "console/output_channel.h"

#include <gtest/gtest.h>

#include "support/error_of.h"
#include "support/fake_devices.h"

#include <memory>
#include <string>
#include <vector>

namespace scalelist {
namespace {

// Each item is one write ("\r\n" a line end), as a list's units make them.
using List = std::vector<std::string>;
const List firstList{" MENSURLISTE 1", "\r\n", "|Tabelle 1|", "\r\n", "\r\n"};
const List secondList{" MENSURLISTE 2", "\r\n", "|Tabelle 2|", "\r\n", "\r\n"};

std::string bytesOf(const List& list)
{
    std::string bytes;
    for (const auto& write : list) {
        bytes += write;
    }
    return bytes;
}

// A file series on fresh devices.
struct Series {
    Series()
    {
        channel->makeTempDirectory();
        channel->openFileChannel("C:\\TEMP\\DOM.TXT");
    }

    // One list as writeChannelList writes it; the error of the write that
    // failed, 0 when it is whole in the file.
    int writeList(const List& list)
    {
        channel->beginFileList();
        for (const auto& write : list) {
            const int error = errorOf([&] {
                if (write == "\r\n") {
                    channel->writeLineEnd();
                } else {
                    channel->writeText(write);
                }
            });
            if (error != 0) {
                return error;
            }
        }
        channel->endFileList();
        return 0;
    }

    std::string file() const { return devices.fileBytes("DOM.TXT"); }

    FakeDevices devices;
    std::unique_ptr<OutputChannel> channel = std::make_unique<OutputChannel>(devices);
};

TEST(FileChannelLists, FailedListIsTakenOutAndWrittenAgainAfterTheWholeOnes)
{
    for (const bool partly : {false, true}) {
        for (std::size_t failing = 1; failing <= secondList.size(); ++failing) {
            SCOPED_TRACE(std::string(partly ? "short write " : "failed write ") + std::to_string(failing));
            Series s;
            ASSERT_EQ(s.writeList(firstList), 0);
            if (partly) {
                s.devices.failFileWritePartlyAt(failing, 61);
            } else {
                s.devices.failFileWriteAt(failing, 61);
            }
            EXPECT_EQ(s.writeList(secondList), 61);
            EXPECT_EQ(s.file(), bytesOf(firstList));
            EXPECT_EQ(s.channel->position(), 0);

            ASSERT_EQ(s.writeList(secondList), 0);
            s.channel->closeChannel();
            EXPECT_EQ(s.file(), bytesOf(firstList) + bytesOf(secondList));
        }
    }
}

TEST(FileChannelLists, FailedFirstListLeavesAnEmptyFile)
{
    Series s;
    s.devices.failFileWritePartlyAt(3, 57);
    EXPECT_EQ(s.writeList(firstList), 57);
    EXPECT_EQ(s.file(), "");
    ASSERT_EQ(s.writeList(firstList), 0);
    EXPECT_EQ(s.file(), bytesOf(firstList));
}

// The disk may refuse the cut back too: no list is written after the broken
// one until the cut is made.
TEST(FileChannelLists, CutBackThatFailsIsMadeBeforeTheNextWrite)
{
    Series s;
    ASSERT_EQ(s.writeList(firstList), 0);
    s.devices.failFileWritePartlyAt(3, 72);
    s.devices.failFileCutBack(2);
    EXPECT_EQ(s.writeList(secondList), 72) << "the error of the write is reported, not that of the cut";
    EXPECT_EQ(s.file(), bytesOf(firstList) + " MENSURLISTE 2\r\n|Tabe");

    // Still refused: the write fails and writes nothing.
    EXPECT_EQ(s.writeList(secondList), 57);
    EXPECT_EQ(s.file(), bytesOf(firstList) + " MENSURLISTE 2\r\n|Tabe");

    ASSERT_EQ(s.writeList(secondList), 0);
    EXPECT_EQ(s.file(), bytesOf(firstList) + bytesOf(secondList));
}

TEST(FileChannelLists, CutBackStillOwedIsMadeWhenTheFileIsClosedOrTheProgramEnds)
{
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "program ended");
        Series s;
        ASSERT_EQ(s.writeList(firstList), 0);
        s.devices.failFileWritePartlyAt(1, 61);
        s.devices.failFileCutBack(1);
        EXPECT_EQ(s.writeList(secondList), 61);
        EXPECT_NE(s.file(), bytesOf(firstList));
        if (closed) {
            s.channel->closeChannel();
        } else {
            s.channel.reset();
        }
        EXPECT_EQ(s.file(), bytesOf(firstList));
    }
}

// Outside a list (no list begun) a failing write leaves the file as far as
// it was written, and the unit can be written again after it.
TEST(FileChannelLists, WithoutAListNothingIsTakenBack)
{
    Series s;
    s.channel->writeText("a");
    s.devices.failFileWritePartlyAt(1, 61);
    EXPECT_EQ(errorOf([&] { s.channel->writeText("bc"); }), 61);
    EXPECT_EQ(s.file(), "ab");
    EXPECT_EQ(s.devices.fileNames(), std::vector<std::string>{"DOM.TXT"});
}

}  // namespace
}  // namespace scalelist
