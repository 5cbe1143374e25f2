#include "app/widgetservices.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// One application object for every widget test of the executable.
class QtApplication : public testing::Environment
{
public:
    void SetUp() override
    {
        // The shared test helper's environment list reaches CTest with only its
        // first entry, so the offscreen platform is asked for here as well.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "controls_widget_tests";
        static char *argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
        // The boxes and the notice of Qt Widgets, as in the program.
        InstallWidgetServices();
    }
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    QApplication *m_app = nullptr;
};

[[maybe_unused]] testing::Environment *const kApp = testing::AddGlobalTestEnvironment(new QtApplication);

} // namespace
