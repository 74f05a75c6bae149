/*
 * Checks the line that records how an export was made: shellCommandLine quotes each argument so
 * that a shell reads back the same words, and provenanceLine puts the program and version before
 * it.
 */
#include "export/provenance.hpp"

#include <gtest/gtest.h>

using namespace velkaro::exports;

TEST(ShellCommandLine, PlainWordsStayAsTheyAre)
{
    EXPECT_EQ(shellCommandLine({"velkaro", "design", "--ro1", "75", "--loss", "1:10:0.5", "--spice", "-"}),
        "velkaro design --ro1 75 --loss 1:10:0.5 --spice -");
}

TEST(ShellCommandLine, SpacesAndQuotesAreQuotedForTheShell)
{
    EXPECT_EQ(shellCommandLine({"--svg", "my pad.svg"}), "--svg 'my pad.svg'");
    // A single-quoted word can't hold a single quote, so the quoting closes, adds an escaped quote
    // and opens again.
    EXPECT_EQ(shellCommandLine({"it's"}), "'it'\\''s'");
    EXPECT_EQ(shellCommandLine({""}), "''");
}

TEST(ShellCommandLine, ControlCharactersAndUtf8BecomeEscapesSoTheLineIsAscii)
{
    // The escape takes at most two hex digits, so the b after 0a stays a letter.
    EXPECT_EQ(shellCommandLine({"a\nb"}), "$'a\\x0ab'");
    EXPECT_EQ(shellCommandLine({"Ω.svg"}), "$'\\xce\\xa9.svg'");
    EXPECT_EQ(shellCommandLine({"x'\\\t"}), "$'x\\'\\\\\\x09'");
}

TEST(ProvenanceLine, NamesProgramVersionAndCommandLine)
{
    EXPECT_EQ(provenanceLine({"velkaro", "1.2.0", "velkaro analyse t 1 2 3"}),
        "Written by velkaro 1.2.0 from: velkaro analyse t 1 2 3");
}
