# Bash completion for lxread and lxgen, installed under both names. Options come from the
# program's own --help, so a new option completes without a change here; document names are
# the control files (.LXF) and, for lxgen, the encoded text files (.ETF), in any letter case.

# The options the program's --help lists.
_lexitrail_options() {
  "$1" --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u
}

# COMPREPLY: the folders and the files with one of the extensions (upper case, without the
# dot) that start with $1.
_lexitrail_names() {
  local cur=$1 name extension wanted
  shift
  local IFS=$'\n'
  COMPREPLY=()
  compopt -o filenames 2>/dev/null || true
  for name in $(compgen -f -- "$cur"); do
    if [[ -d $name ]]; then
      COMPREPLY+=("$name")
      continue
    fi
    [[ $name == *.* ]] || continue
    extension=${name##*.}
    for wanted in "$@"; do
      if [[ ${extension^^} == "$wanted" ]]; then
        COMPREPLY+=("$name")
        break
      fi
    done
  done
}

_lexitrail_folders() {
  local IFS=$'\n'
  compopt -o filenames 2>/dev/null || true
  COMPREPLY=($(compgen -d -- "$1"))
}

_lxread() {
  local cur=${COMP_WORDS[COMP_CWORD]} i
  for ((i = 1; i < COMP_CWORD; i++)); do
    [[ ${COMP_WORDS[i]} == -- ]] && break
  done
  if [[ $cur == -* && $i == "$COMP_CWORD" ]]; then
    COMPREPLY=($(compgen -W "$(_lexitrail_options "$1")" -- "$cur"))
    return
  fi
  _lexitrail_names "$cur" LXF
}

_lxgen() {
  local cur=${COMP_WORDS[COMP_CWORD]} command="" word i operands=0 options_end=0
  # The command given before the word being completed, and the operands after it.
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if ((options_end == 0)) && [[ $word == -- ]]; then
      options_end=1
    elif ((options_end == 0)) && [[ $word == --* ]]; then
      [[ $word == --force || $word == --outside ]] || command=$word
    else
      operands=$((operands + 1))
    fi
  done
  if ((options_end == 0)) && [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_lexitrail_options "$1")" -- "$cur"))
    return
  fi
  case $command in
    --check | --encode) _lexitrail_names "$cur" LXF ;;
    --decode) _lexitrail_names "$cur" ETF ;;
    --html)
      if ((operands == 0)); then
        _lexitrail_names "$cur" LXF
      else
        _lexitrail_folders "$cur"
      fi
      ;;
    --relink)
      # The document, then the text its links were made on: any file.
      if ((operands == 0)); then
        _lexitrail_names "$cur" LXF
      else
        local IFS=$'\n'
        COMPREPLY=($(compgen -f -- "$cur"))
      fi
      ;;
    --help | --version) COMPREPLY=() ;;
    *)
      # A document, an encoded text file, or a text file to open as a new document: the
      # documents first, any file when none matches.
      _lexitrail_names "$cur" LXF ETF
      local found=0 name
      for name in "${COMPREPLY[@]}"; do [[ -d $name ]] || found=1; done
      if ((found == 0)); then
        local IFS=$'\n'
        COMPREPLY=($(compgen -f -- "$cur"))
      fi
      ;;
  esac
}

complete -F _lxread lxread
complete -F _lxgen lxgen
