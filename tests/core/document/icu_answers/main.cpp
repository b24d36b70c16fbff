// pdf_icu_answers prints what the PDF reader asks of ICU as the reader answers it: with ICU's code
// built in and the reader's empty data package. Its first line says whether ICU found data.

#include <unicode/normalizer2.h>

#include <cstdio>

#include "answers.hpp"
#include "pdf/empty_icu_data.hpp"

int main() {
    UErrorCode status = U_ZERO_ERROR;
    // Made from the data, which a normalizer for compatibility needs.
    (void)icu::Normalizer2::getNFKDInstance(status);
    std::fputs(U_FAILURE(status) ? "data: absent\n" : "data: present\n", stdout);
    std::fputs(talvine::test::icu_answers().c_str(), stdout);
}
