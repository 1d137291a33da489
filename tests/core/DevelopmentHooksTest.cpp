#include "core/DevelopmentHooks.h"

#include <gtest/gtest.h>

using namespace quillcraft;

TEST(DevelopmentHooks, AcceptsOriginsWithSchemeAndHostOnly)
{
    for (const char* good : { "http://127.0.0.1:8787", "https://example.org", "https://example.org/" }) {
        const auto url = DevelopmentHooks::parseOrigin(QString::fromUtf8(good));
        ASSERT_TRUE(url) << good;
        EXPECT_TRUE(url->path().isEmpty()) << good;
    }
    const auto url = DevelopmentHooks::parseOrigin(QStringLiteral("http://localhost:9000"));
    ASSERT_TRUE(url);
    EXPECT_EQ(url->resolved(QUrl(QStringLiteral("api/rewriter/v4"))).toString(),
        QStringLiteral("http://localhost:9000/api/rewriter/v4"));
}

TEST(DevelopmentHooks, RejectsOriginsThatCannotBeABase)
{
    for (const char* bad : { "", "localhost:8787", "ftp://example.org", "http://", "https://example.org/api",
             "https://example.org?x=1", "https://user:pw@example.org", "http://exa mple.org" }) {
        QString why;
        EXPECT_FALSE(DevelopmentHooks::parseOrigin(QString::fromUtf8(bad), &why)) << bad;
        EXPECT_FALSE(why.isEmpty()) << bad;
        EXPECT_FALSE(why.endsWith(QLatin1Char('.'))) << bad;
    }
}

TEST(DevelopmentHooks, BadOriginStopsTheProgramWithOneLine)
{
    // The environment is read once per process, so the check runs in a child.
    ASSERT_TRUE(DevelopmentHooks::isDevelopmentBuild()) << "tests run against development builds";
    EXPECT_EXIT(
        {
            qputenv("QUILLCRAFT_ORIGIN", "mailto:someone");
            DevelopmentHooks::origin();
        },
        testing::ExitedWithCode(78), "^quillcraft: The service origin \"mailto:someone\" cannot be used: .*\\.\n$");
}

TEST(DevelopmentHooks, BadOriginMessageLeavesOutAPassword)
{
    EXPECT_EXIT(
        {
            qputenv("QUILLCRAFT_ORIGIN", "https://me:s3cr@t@example.org/api");
            DevelopmentHooks::origin();
        },
        testing::ExitedWithCode(78),
        "^quillcraft: The service origin \"https://me:\\*\\*\\*@example.org/api\" cannot be used: .*\\.\n$");
}

TEST(DevelopmentHooks, BadOriginMessageLeavesOutControlCharacters)
{
    // A C1 control (here CSI) drives some terminals as much as an escape does.
    EXPECT_EXIT(
        {
            qputenv("QUILLCRAFT_ORIGIN",
                "http://a\xc2\x9b"
                "2J\x1b[2J/x");
            DevelopmentHooks::origin();
        },
        testing::ExitedWithCode(78),
        "^quillcraft: The service origin \"http://a\\?2J\\?\\[2J/x\" cannot be used: .*\\.\n$");
}
