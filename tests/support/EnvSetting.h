#pragma once
// Sets or clears an environment variable for the life of the object, then
// puts back what was there.
#include <cstdlib>
#include <string>

class cEnvSetting {
public:
    // pszValue nullptr: the variable is cleared.
    cEnvSetting(const char* pszName, const char* pszValue) : m_strName(pszName)
    {
        const char* p = std::getenv(pszName);
        m_bHad = p != nullptr;
        if (m_bHad) m_strOld = p;
        if (pszValue != nullptr) setenv(pszName, pszValue, 1);
        else unsetenv(pszName);
    }
    cEnvSetting(const char* pszName, const std::string& strValue) : cEnvSetting(pszName, strValue.c_str()) {}
    ~cEnvSetting()
    {
        if (m_bHad) setenv(m_strName.c_str(), m_strOld.c_str(), 1);
        else unsetenv(m_strName.c_str());
    }
    cEnvSetting(const cEnvSetting&) = delete;
    cEnvSetting& operator=(const cEnvSetting&) = delete;

private:
    std::string m_strName, m_strOld;
    bool m_bHad = false;
};
