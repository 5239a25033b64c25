#!/usr/bin/env bash
# Layers point down: a folder of src/ includes only its own folder and the
# folders beneath it. The table gives each folder's level, the lowest first;
# folders on one level may include each other. The scenes' layers never
# include the libraries of the windowing, the fonts, the text codecs or the
# synthesiser: those stay in the layers that wrap them.
#
# usage: IncludeDirection.sh SRCDIR
# Prints every include that breaks the order and exits 1 when there is one.
set -u

declare -A LEVEL=(
    [platform]=0
    [foundation]=1
    [graphics]=2 [stage]=2 [sound]=2
    [project]=3
    [play]=4 [flow]=4
    [frontend]=5
    [dialog]=6
    [shell]=7
)
# The program's entry (src/main.cpp) sits above every folder.
TOP=8

# Folders whose files include none of these.
NO_EXTERNAL="play flow frontend"
EXTERNAL_RE='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL|SDL2/|ft2build\.h|freetype/|iconv\.h|fluidsynth)'

src=${1:?usage: IncludeDirection.sh SRCDIR}
cd "$src" || exit 2
bad=0

while IFS= read -r -d '' file; do
    file=${file#./}
    folder=${file%%/*}
    if [[ $file == */* ]]; then
        if [[ -z ${LEVEL[$folder]+x} ]]; then
            echo "$file: the folder $folder has no level in the table"
            bad=1
            continue
        fi
        own=${LEVEL[$folder]}
    else
        folder=""
        own=$TOP
    fi
    n=0
    while IFS= read -r line; do
        n=$((n + 1))
        if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^/\"]+)/ ]]; then
            target=${BASH_REMATCH[1]}
            if [[ -z ${LEVEL[$target]+x} ]]; then
                echo "$file:$n: includes from $target/, a folder with no level in the table"
                bad=1
            elif (( LEVEL[$target] > own )); then
                echo "$file:$n: $folder/ includes $target/, a folder above it"
                bad=1
            fi
        fi
        if [[ " $NO_EXTERNAL " == *" $folder "* && $line =~ $EXTERNAL_RE ]]; then
            echo "$file:$n: $folder/ includes a library that stays beneath it: $line"
            bad=1
        fi
    done < "$file"
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print0 | sort -z)

if (( bad )); then
    echo "includes that break the order of the layers (see the table in $0)"
    exit 1
fi
echo "every include points down"
exit 0
