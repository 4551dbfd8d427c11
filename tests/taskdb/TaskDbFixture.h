#pragma once

#include "taskdb/DataModule.h"
#include "taskdb/WorkFolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Points the work folder at a fresh temporary folder, so no test touches the user's real data.
class WorkFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        m_savedXdg = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_temp.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_savedXdg); }
    QString tempPath() const { return m_temp.path(); }

private:
    QTemporaryDir m_temp;
    QByteArray m_savedXdg;
};

// A data module on the Home database of a fresh work folder, with a small library and two tasks.
class DataModuleTest : public WorkFolderTest {
protected:
    void SetUp() override
    {
        WorkFolderTest::SetUp();
        QString error;
        ASSERT_TRUE(taskdb::prepareDatabaseLocations(&error)) << error.toStdString();
        dm = std::make_unique<taskdb::TDMForm>();
        ASSERT_TRUE(dm->TablesActive(true)) << dm->lastError().toStdString();
    }
    void TearDown() override
    {
        dm.reset();
        WorkFolderTest::TearDown();
    }

    int addContainer(const QString& type, int length, int width, int height)
    {
        auto& c = dm->conts;
        EXPECT_TRUE(c.append());
        EXPECT_TRUE(c.setValue("Type", type));
        EXPECT_TRUE(c.setValue("Length", length));
        EXPECT_TRUE(c.setValue("Width", width));
        EXPECT_TRUE(c.setValue("Height", height));
        EXPECT_TRUE(c.setValue("LoadWt", 20000));
        EXPECT_TRUE(c.post()) << c.lastError().toStdString();
        return c.asInt("TypeID");
    }
    int addBox(const QString& kind, int length, int width, int height, int weight)
    {
        auto& b = dm->boxes;
        EXPECT_TRUE(b.append());
        EXPECT_TRUE(b.setFields({ {}, kind, "K", length, width, height, weight }));
        EXPECT_TRUE(b.post()) << b.lastError().toStdString();
        return b.asInt("KindID");
    }
    int addTask(const QString& name)
    {
        auto& t = dm->tasks;
        EXPECT_TRUE(t.append());
        EXPECT_TRUE(t.setValue("Name", name));
        EXPECT_TRUE(t.post()) << t.lastError().toStdString();
        return t.asInt("TaskID");
    }
    // Rows of a table straight from the file, whatever the views show.
    qint64 storedRows(const QString& table, const QString& condition = QStringLiteral("1"))
    {
        return dm->database()
            .connection()
            .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, condition))
            .toLongLong();
    }

    std::unique_ptr<taskdb::TDMForm> dm;
};
