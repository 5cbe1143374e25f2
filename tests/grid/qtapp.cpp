// Widget tests need one QApplication for the whole run; gtest_main owns main(),
// so the application comes from a global test environment.
#include "app/widgetservices.h"

#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

namespace {

class QtApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "grid_test";
        static char *argv[] = {name, nullptr};
        // CTest passes only the first of the helper's environment values, so
        // the offscreen platform is asked for here as well.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = new QApplication(argc, argv);
        // The boxes and the notice of Qt Widgets, as in the program.
        InstallWidgetServices();
        // Fixed font, so that pixel sizes do not depend on the machine's defaults.
        QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9));
    }
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    QApplication *m_app = nullptr;
};

[[maybe_unused]] ::testing::Environment *const g_env =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
